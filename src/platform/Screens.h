#pragma once

#include <vector>

#include "platform/Geometry.h"

namespace velmora {

// One display as the window system arranges it. Frames are in global window-system coordinates:
// origin at the lower-left corner of the first screen, y upwards.
struct Screen {
  Rect frame;
  // Device pixels per point.
  double scale = 1;
  bool operator==(const Screen&) const = default;
};

// The displays attached, in the system's order; the first one holds the origin.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual std::vector<Screen> screens() const = 0;
};

}  // namespace velmora
