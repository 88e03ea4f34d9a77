#pragma once

#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace velmora {

// One display as the window system arranges it. Frames are in global window-system coordinates:
// origin at the lower-left corner of the first screen, y upwards.
struct Screen {
  Rect frame;
  // Device pixels per point.
  double scale = 1;
  // The part of the frame that windows may use: without the menu bar and the Dock.
  Rect visibleFrame{};
  bool operator==(const Screen&) const = default;
};

// The displays attached, in the system's order; the first one holds the origin.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual std::vector<Screen> screens() const = 0;
  // The screen of the window that has the keyboard, else the one with the menu bar; nothing
  // without screens.
  virtual std::optional<Screen> mainScreen() const = 0;
};

}  // namespace velmora
