#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace velmora {

struct Level;

// One lettered target of a level: its keys, the element's frame (top-left screen coordinates,
// zero when unreadable), whether it opens a folded group, and the action that carries out its
// command and gives the next level, or none when nothing further is lettered.
struct Hint {
  std::string keys;
  Rect frame;
  bool opensGroup = false;
  std::function<std::optional<Level>()> activate;
};

// One step of a sequence: its hints in level order, the keys of its table entries that got no
// hint on screen, whether it is a dialog's, and how to undo its opening.
struct Level {
  std::vector<Hint> hints;
  std::vector<std::string> unseen;
  bool isDialog = false;
  std::function<void()> close;
};

}  // namespace velmora
