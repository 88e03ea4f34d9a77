#include "desktop/ScreenSnapshot.h"

#include <gtest/gtest.h>

#include <cairo.h>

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

// A titled window shows on the screen as in a picture of the window alone: its title bar stands
// above its content.
TEST_F(ScreenSnapshot, DrawsATitledWindowWithTheTitleBarOfItsOwnPicture) {
  WindowOptions options;
  options.contentRect = {40, 20, 120, 40};
  options.style = windowStyle::titled | windowStyle::closable;
  auto made = windows_.makeWindow(options);
  auto& window = static_cast<desktop::HeadlessWindow&>(*made);
  window.setTitle("Velmora");
  window.setContentView(std::make_shared<Red>());
  window.orderFrontRegardless();
  const double bar = desktop::HeadlessWindowSystem::titleAreaHeight(window);
  ASSERT_GT(bar, 0);

  const auto file = std::filesystem::temp_directory_path() /
                    ("velmora-titled-" + std::to_string(std::random_device{}()) + ".png");
  ASSERT_TRUE(windows_.saveWindowPng(window, file, 1));
  cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
  std::filesystem::remove(file);
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);

  auto screen = desktop::snapshotScreen(windows_, screens_, 0, {});
  ASSERT_NE(screen, nullptr);
  // Row 0 of the picture is the top of the title bar, 60 + bar on the screen (y upwards). The
  // window is opaque and the picture's pixels are too, so the two agree to rounding.
  int compared = 0;
  for (int row = 0; row < static_cast<int>(bar); row += 3) {
    for (int column = 0; column < 120; column += 3) {
      const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + row * stride) + column;
      const Color expected{((*pixel >> 16) & 0xff) / 255.0, ((*pixel >> 8) & 0xff) / 255.0,
                           (*pixel & 0xff) / 255.0, 1};
      const Color shown = screen->pixelAt({40 + column + 0.5, 60 + bar - row - 0.5});
      ASSERT_NEAR(shown.red, expected.red, 0.02) << column << "," << row;
      ASSERT_NEAR(shown.green, expected.green, 0.02) << column << "," << row;
      ASSERT_NEAR(shown.blue, expected.blue, 0.02) << column << "," << row;
      ++compared;
    }
  }
  cairo_surface_destroy(picture);
  EXPECT_GT(compared, 100);
  // The content stays where it was, below the bar.
  EXPECT_TRUE(isRed(screen->pixelAt({100, 40})));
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
