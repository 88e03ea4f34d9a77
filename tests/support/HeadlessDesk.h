#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "platform/View.h"
#include "support/FakeTimers.h"

namespace velmora::test {

// A test on the headless window system, whose timers move only when the test says so.
class HeadlessDesk : public ::testing::Test {
 protected:
  FakeTimers loop_;
  desktop::SimulatedDisplaySettings display_;
  desktop::PangoFonts fonts_;
  desktop::HeadlessWindowSystem system_{loop_, loop_, display_, fonts_};
};

// A view of a fixed size, standing for any control in a layout.
class Box final : public View {
 public:
  explicit Box(Size size) : size_(size) {}
  Size fittingSize() const override { return size_; }

 private:
  Size size_;
};

inline std::shared_ptr<Box> box(double width, double height) {
  return std::make_shared<Box>(Size{width, height});
}

}  // namespace velmora::test
