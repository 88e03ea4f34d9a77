/*
 * Tests for the headless window system that the HeadlessDesk fixture provides as system_, driven
 * by its loop_, display_ and fonts_. Windows are ordered by level and then by when they last came
 * forward, and whether a window took the keyboard depends on how it was brought forward. Alpha
 * animations advance only as the test moves the loop's clock, and their completions run as loop
 * timers or posted tasks. A content view is sized to the window's frame and drawn into a PNG in
 * the display's appearance.
 */
#include "desktop/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "platform/Path.h"
#include "support/HeadlessDesk.h"
#include "support/Printing.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// A view that fills its bounds with one colour and remembers the appearance it drew in.
class SolidView final : public View {
 public:
  explicit SolidView(Color color) : color_(color) {}
  void draw(GraphicsContext& context) override {
    // Records the appearance at draw time, so a test can check which appearance the rendering
    // used.
    drawnIn = effectiveAppearance();
    context.fill(Path::rect(bounds()), color_);
  }
  std::optional<Appearance> drawnIn;

 private:
  Color color_;
};

class HeadlessWindows : public test::HeadlessDesk {
 protected:
  // Every window made here gets a 30 by 20 content rect; only the level varies.
  std::unique_ptr<Window> make(WindowLevel level = windowLevel::normal) {
    WindowOptions options;
    options.contentRect = {0, 0, 30, 20};
    options.level = level;
    return system_.makeWindow(options);
  }
};

TEST_F(HeadlessWindows, OrdersWindowsByLevelThenByWhenTheyCameToTheFront) {
  auto menu = make(windowLevel::popUpMenu);
  auto first = make();
  auto second = make();
  menu->orderFrontRegardless();
  first->orderFrontRegardless();
  second->orderFrontRegardless();
  first->orderFrontRegardless();
  // The list runs from back to front: normal windows come before the pop-up menu, and within a
  // level the earliest brought forward comes first, so first's second call puts it after second.
  auto order = system_.visibleWindows();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], second.get());
  EXPECT_EQ(order[1], first.get());
  EXPECT_EQ(order[2], menu.get());

  // Ordering out hides a window but keeps it in windows(); destroying one removes it from both
  // lists, leaving menu and first.
  first->orderOut();
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(system_.visibleWindows().size(), 2u);
  second.reset();
  EXPECT_EQ(system_.visibleWindows().size(), 1u);
  EXPECT_EQ(system_.windows().size(), 2u);
}

// Whether a window took the keyboard is what its last coming forward did, not whether the
// application happens to be active.
TEST_F(HeadlessWindows, AWindowTakesTheKeyboardOnlyWhenMadeKeyWhileItsApplicationIsActive) {
  struct Case {
    const char* how;
    bool activates;
    std::function<void(Window&)> bring;
    bool tookKeyboard;
  };
  const auto makeKey = [](Window& window) { window.makeKeyAndOrderFront(); };
  const auto orderFront = [](Window& window) { window.orderFrontRegardless(); };
  // Ordering front again after making key leaves tookKeyboard false, as the last case expects.
  const auto keyThenFront = [](Window& window) {
    window.makeKeyAndOrderFront();
    window.orderFrontRegardless();
  };
  const std::vector<Case> cases{
      {"made key, application active", true, makeKey, true},
      {"made key, application in the back", false, makeKey, false},
      {"ordered front, application active", true, orderFront, false},
      {"made key, then ordered front again", true, keyThenFront, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case uses a fresh system, so activation from an earlier case does not carry over.
    desktop::HeadlessWindowSystem system{loop_, loop_, display_, fonts_};
    WindowOptions options;
    options.contentRect = {0, 0, 30, 20};
    auto window = system.makeWindow(options);
    if (c.activates) {
      system.activateIgnoringOtherApps();
    }
    c.bring(*window);
    // tookKeyboard exists only on the headless window type.
    EXPECT_EQ(static_cast<desktop::HeadlessWindow&>(*window).tookKeyboard(), c.tookKeyboard);
  }
}

TEST_F(HeadlessWindows, StepsTheAlphaAndCompletesOnTheMainThreadAtTheEnd) {
  auto window = make();
  window->setAlpha(0);
  int completions = 0;
  window->animateAlpha(1, 100ms, [&] { ++completions; });
  loop_.advance(50ms);
  // Halfway through a 100 ms fade from 0 to 1, the alpha is within 0.01 of 0.5.
  EXPECT_NEAR(window->alpha(), 0.5, 0.01);
  EXPECT_EQ(completions, 0);
  loop_.advance(50ms);
  EXPECT_EQ(window->alpha(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loop_.pendingTimers(), 0u);
}

TEST_F(HeadlessWindows, CompletesATakenOverAnimationAtItsOwnTime) {
  auto window = make();
  window->setAlpha(1);
  std::vector<double> alphaAtCompletion;
  window->animateAlpha(0, 100ms, [&] { alphaAtCompletion.push_back(window->alpha()); });
  loop_.advance(60ms);
  // The new animation starts at alpha about 0.4 and takes over, but the first one's completion
  // still fires at 100 ms, when alpha is about 0.64.
  window->animateAlpha(1, 100ms, [&] { alphaAtCompletion.push_back(window->alpha()); });
  loop_.advance(40ms);
  ASSERT_EQ(alphaAtCompletion.size(), 1u);
  EXPECT_GT(alphaAtCompletion[0], 0.4);
  EXPECT_LT(alphaAtCompletion[0], 1);
  // The second animation ends at 160 ms with alpha exactly 1.
  loop_.advance(60ms);
  EXPECT_EQ(alphaAtCompletion, (std::vector<double>{alphaAtCompletion[0], 1}));
}

TEST_F(HeadlessWindows, PostsTheCompletionOfAnInstantChange) {
  auto window = make();
  bool completed = false;
  // A zero duration sets the alpha at once but posts the completion, which runs only when
  // runPosted is called.
  window->animateAlpha(0.25, 0s, [&] { completed = true; });
  EXPECT_EQ(window->alpha(), 0.25);
  EXPECT_FALSE(completed);
  loop_.runPosted();
  EXPECT_TRUE(completed);
}

TEST_F(HeadlessWindows, DropsTheAnimationsOfAWindowThatIsGone) {
  auto window = make();
  bool completed = false;
  window->animateAlpha(0, 100ms, [&] { completed = true; });
  window->animateAlpha(0, 0s, [&] { completed = true; });
  // Destroying the window cancels both its timer and its posted completion, so nothing fires
  // later.
  window.reset();
  EXPECT_EQ(loop_.pendingTimers(), 0u);
  loop_.advance(200ms);
  EXPECT_FALSE(completed);
}

TEST_F(HeadlessWindows, SizesTheContentViewAndDrawsItInTheSystemsAppearance) {
  auto window = make();
  auto view = std::make_shared<SolidView>(Color{0, 0, 1, 1});
  window->setContentView(view);
  window->setFrame({100, 200, 50, 40}, false);
  // The content view fills the window from its own origin, whatever the window's screen position.
  EXPECT_EQ(view->frame(), (Rect{0, 0, 50, 40}));
  EXPECT_EQ(view->window(), window.get());

  display_.setAppearance(Appearance::darkHighContrast);
  // A random file name keeps concurrent runs from overwriting each other's image.
  const auto file = std::filesystem::temp_directory_path() /
                    ("velmora-window-" + std::to_string(std::random_device{}()) + ".png");
  // At scale 2 the 50 by 40 point window becomes 100 by 80 pixels.
  ASSERT_TRUE(system_.saveWindowPng(static_cast<desktop::HeadlessWindow&>(*window), file, 2));
  EXPECT_EQ(view->drawnIn, Appearance::darkHighContrast);
  // Drawing clears the view's need for display.
  EXPECT_FALSE(view->needsDisplay());

  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 100);
  EXPECT_EQ(cairo_image_surface_get_height(png), 80);
  cairo_surface_destroy(png);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace velmora
