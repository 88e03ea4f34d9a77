#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Screens.h"

namespace velmora::desktop {

// The displays of the simulated desktop, as its description or a test arranges them. The main
// screen is the one a test names, else the first.
class SimulatedScreens final : public Screens {
 public:
  SimulatedScreens() = default;
  explicit SimulatedScreens(std::vector<Screen> screens) : screens_(std::move(screens)) {}

  std::vector<Screen> screens() const override { return screens_; }
  std::optional<Screen> mainScreen() const override {
    if (mainIndex_ < screens_.size()) {
      return screens_[mainIndex_];
    }
    return screens_.empty() ? std::nullopt : std::optional<Screen>(screens_.front());
  }
  void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
  void setMainScreen(std::size_t index) { mainIndex_ = index; }

 private:
  std::vector<Screen> screens_;
  std::size_t mainIndex_ = 0;
};

}  // namespace velmora::desktop
