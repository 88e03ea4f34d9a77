#pragma once

#include <utility>
#include <vector>

#include "platform/Screens.h"

namespace velmora::desktop {

// The displays of the simulated desktop, as its description or a test arranges them.
class SimulatedScreens final : public Screens {
 public:
  SimulatedScreens() = default;
  explicit SimulatedScreens(std::vector<Screen> screens) : screens_(std::move(screens)) {}

  std::vector<Screen> screens() const override { return screens_; }
  void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }

 private:
  std::vector<Screen> screens_;
};

}  // namespace velmora::desktop
