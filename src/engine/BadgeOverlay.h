#pragma once

#include <string_view>
#include <vector>

#include "engine/Level.h"

namespace velmora {

// Where the controller draws the badges of the current level. Main thread only.
class BadgeOverlay {
 public:
  virtual ~BadgeOverlay() = default;
  // The badges of the hints, with the letters typed on the level; no hints shows nothing.
  virtual void show(const std::vector<Hint>& hints, std::string_view typed) = 0;
  virtual void hide() = 0;
};

}  // namespace velmora
