#pragma once

#include "platform/Appearance.h"

namespace velmora {

// The user's display choices that drawing and animation follow. Each read is current.
class DisplaySettings {
 public:
  virtual ~DisplaySettings() = default;
  virtual Appearance appearance() const = 0;
  // The accessibility setting that asks for motion, fades included, to be left out.
  virtual bool reducesMotion() const = 0;
};

}  // namespace velmora
