#include "desktop/ScreenSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "platform/Path.h"
#include "support/FakeTimers.h"
#include "support/Printing.h"

namespace velmora {
namespace {

class Red final : public View {
 public:
  void draw(GraphicsContext& context) override {
    context.fill(Path::rect(bounds()), Color{1, 0, 0, 1});
  }
};

// Two screens: the first 200 x 100, the second 100 x 100 to its right and 50 higher.
class ScreenSnapshot : public ::testing::Test {
 protected:
  test::FakeTimers loop_;
  desktop::SimulatedDisplaySettings display_;
  desktop::SimulatedScreens screens_{{{{0, 0, 200, 100}, 1}, {{200, 50, 100, 100}, 2}}};
  desktop::PangoFonts fonts_;
  desktop::HeadlessWindowSystem windows_{loop_, loop_, display_, fonts_};
};

bool isBox(const Color& c) {
  return c.red > 0.9 && c.green > 0.9 && c.blue > 0.9;
}
bool isRed(const Color& c) {
  return c.red > 0.9 && c.green < 0.1;
}

TEST_F(ScreenSnapshot, DrawsBoxesByTheirTopLeftFramesAndWindowsOverThem) {
  // Accessibility y 10 to 30 is window-system y 70 to 90 on the first screen.
  const std::vector<desktop::OutlinedBox> boxes{{{20, 10, 60, 20}, "Home"},
                                                {{210, -40, 40, 20}, "Far"}};
  WindowOptions options;
  options.contentRect = {60, 60, 100, 20};
  options.alpha = 0.5;
  auto window = windows_.makeWindow(options);
  window->setContentView(std::make_shared<Red>());
  window->orderFrontRegardless();

  auto first = desktop::snapshotScreen(windows_, screens_, 0, boxes);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(isBox(first->pixelAt({40, 88})));
  EXPECT_FALSE(isBox(first->pixelAt({40, 50})));
  // Half the window's red over the box.
  const Color over = first->pixelAt({70, 75});
  EXPECT_NEAR(over.green, 0.5 * 0.97, 0.02);
  EXPECT_NEAR(over.red, 1, 0.02);

  // Accessibility y -40 to -20 is window-system y 120 to 140: 70 to 90 on the second screen.
  auto second = desktop::snapshotScreen(windows_, screens_, 1, boxes);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pixelWidth(), 200);
  EXPECT_TRUE(isBox(second->pixelAt({30, 88})));
  EXPECT_FALSE(isBox(second->pixelAt({30, 60})));
  EXPECT_FALSE(isRed(second->pixelAt({5, 15})));

  EXPECT_EQ(desktop::snapshotScreen(windows_, screens_, 2, boxes), nullptr);
}

TEST_F(ScreenSnapshot, LeavesWindowsThatAreOutOfThePicture) {
  WindowOptions options;
  options.contentRect = {0, 0, 200, 100};
  auto window = windows_.makeWindow(options);
  window->setContentView(std::make_shared<Red>());
  auto hidden = desktop::snapshotScreen(windows_, screens_, 0, {});
  EXPECT_FALSE(isRed(hidden->pixelAt({100, 50})));
  window->orderFrontRegardless();
  auto shown = desktop::snapshotScreen(windows_, screens_, 0, {});
  EXPECT_TRUE(isRed(shown->pixelAt({100, 50})));
}

TEST_F(ScreenSnapshot, WritesAPngFile) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("velmora-screen-" + std::to_string(std::random_device{}()) + ".png");
  EXPECT_TRUE(desktop::saveScreenSnapshot(windows_, screens_, 0, {{{0, 0, 50, 20}, "A"}}, file));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::filesystem::remove(file);
  EXPECT_FALSE(desktop::saveScreenSnapshot(windows_, screens_, 0, {}, file / "not-a-folder.png"));
}

}  // namespace
}  // namespace velmora
