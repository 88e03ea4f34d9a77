#pragma once

#include "platform/DisplaySettings.h"

namespace velmora::desktop {

// The display choices of the simulated desktop: light and with motion unless told otherwise.
class SimulatedDisplaySettings final : public DisplaySettings {
 public:
  Appearance appearance() const override { return appearance_; }
  bool reducesMotion() const override { return reducesMotion_; }

  void setAppearance(Appearance appearance) { appearance_ = appearance; }
  void setReducesMotion(bool reduces) { reducesMotion_ = reduces; }

 private:
  Appearance appearance_ = Appearance::light;
  bool reducesMotion_ = false;
};

}  // namespace velmora::desktop
