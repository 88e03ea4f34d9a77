/*
 * Tests Overlay, which owns one clear window that exists before any show, and shows a BadgesView
 * with a badge for each hint. show picks the screen under the start of the first hint, falling
 * back to the first screen. It flips every hint frame by the first screen's height, 900 here, into
 * coordinates of that window. It reads the letter size from defaults each time and fades alpha
 * over a tenth of a second unless reduce motion is on. FakeTimers serves both as timer source and
 * as posted-task queue, so tests move fades forward with advance and runPosted.
 */
#include "engine/Overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "support/FakeFonts.h"
#include "support/FakeTimers.h"
#include "support/Printing.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

Hint hint(std::string keys, Rect frame) {
  // A hint with only keys and frame chosen; the remaining two fields are false and null.
  return {std::move(keys), frame, false, nullptr};
}

class OverlayTest : public ::testing::Test {
 protected:
  // The window system holds only the overlay's window, so the first window is that one.
  desktop::HeadlessWindow& window() { return *windows_.windows().front(); }

  // The badges a view shows for the keys over these rectangles in its own coordinates.
  std::vector<BadgesView::Badge> badgesOver(const std::vector<std::string>& keys,
                                            const std::vector<Rect>& controls,
                                            LetterSize size = LetterSize::medium) {
    // Expected badges come from a separate BadgesView with the same fonts, given rectangles
    // already in window coordinates. This checks the overlay's conversion without hard-coding
    // badge positions.
    BadgesView view(fonts_);
    view.show(keys, "", size, controls);
    return view.badges();
  }

  test::FakeTimers loop_;
  desktop::SimulatedDisplaySettings display_;
  // First screen 1440 by 900 at the origin; second screen 1920 by 1200, starting at x 1440 and y
  // 200, so it reaches higher and further than the first.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1}, {{1440, 200, 1920, 1200}, 2}}};
  desktop::MemoryDefaults defaults_;
  desktop::PangoFonts pango_;
  test::FakeFonts fonts_;
  desktop::HeadlessWindowSystem windows_{loop_, loop_, display_, pango_};
  // Members are initialised in declaration order, so everything the overlay takes is built before
  // it. The overlay creates its window here, which is why the first test finds one window without
  // any show.
  Overlay overlay_{windows_, screens_, display_, defaults_, fonts_};
};

TEST_F(OverlayTest, IsOneClearWindowAtThePopUpMenuLevelThatLetsTheMouseThrough) {
  ASSERT_EQ(windows_.windows().size(), 1u);
  const WindowOptions& options = window().options();
  EXPECT_EQ(options.style, windowStyle::borderless);
  EXPECT_EQ(options.level, 101);
  EXPECT_EQ(options.collectionBehavior, 0x101u);
  EXPECT_FALSE(options.isOpaque);
  EXPECT_EQ(options.background, Color::clear());
  EXPECT_TRUE(options.ignoresMouseEvents);
  // Before any show the window is hidden with alpha 0, and its content view is the overlay's own
  // badges view.
  EXPECT_EQ(window().alpha(), 0);
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(window().contentView(), &overlay_.badges());
}

TEST_F(OverlayTest, TurnsFramesUpsideDownByTheFirstScreensHeight) {
  // The second screen is taller; only the first one's height counts.
  overlay_.show({hint("H", {100, 50, 60, 20}), hint("N", {170, 50, 60, 20})}, "H");

  // Hint {100, 50, 60, 20} ends at y 70, so in the view its y is 900 - 70 = 830.
  EXPECT_EQ(window().frame(), (Rect{0, 0, 1440, 900}));
  EXPECT_EQ(overlay_.badges().badges(),
            badgesOver({"H", "N"}, {{100, 830, 60, 20}, {170, 830, 60, 20}}));
  EXPECT_EQ(overlay_.badges().typed(), "H");
}

struct ScreenCase {
  std::string name;
  Rect firstHint;
  Rect expectedWindow;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class OverlayScreens : public OverlayTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(OverlayScreens, CoversTheScreenOfTheFirstHintAndPlacesAllHintsOnIt) {
  // The second hint lies on the first screen, whatever screen the first one is on.
  const Rect onFirstScreen{100, 50, 60, 20};
  // The second hint stays on the first screen, so when the window covers the second screen it is
  // placed relative to that window's origin.
  overlay_.show({hint("A", GetParam().firstHint), hint("B", onFirstScreen)}, "");

  const Rect target = GetParam().expectedWindow;
  EXPECT_EQ(window().frame(), target);
  // x is shifted by the window's left edge; y is flipped by 900 and then shifted by the window's
  // bottom edge. Example for the "second" case: {1600, -300, 60, 20} gives x 160 and y 900 + 280 -
  // 200 = 980, and the other hint gives x -1340 and y 630.
  auto inView = [&](const Rect& accessibility) {
    return Rect{accessibility.minX() - target.minX(), 900 - accessibility.maxY() - target.minY(),
                accessibility.width(), accessibility.height()};
  };
  EXPECT_EQ(overlay_.badges().badges(),
            badgesOver({"A", "B"}, {inView(GetParam().firstHint), inView(onFirstScreen)}));
  EXPECT_TRUE(window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OverlayScreens,
    ::testing::Values(
        ScreenCase{"first", {300, 400, 60, 20}, {0, 0, 1440, 900}},
        // Window y 900 - (-300 + 20) = 1180 lies on the second screen, which reaches higher.
        ScreenCase{"second", {1600, -300, 60, 20}, {1440, 200, 1920, 1200}},
        ScreenCase{"straddling_starts_on_first", {1420, 400, 60, 20}, {0, 0, 1440, 900}},
        ScreenCase{"on_no_screen", {-500, 400, 60, 20}, {0, 0, 1440, 900}}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) { return param.param.name; });

TEST_F(OverlayTest, ReadsTheLetterSizeAtEveryShow) {
  const std::vector<Hint> hints{hint("H", {100, 50, 60, 20})};
  const std::vector<Rect> inView{{100, 830, 60, 20}};
  for (LetterSize::Case size : {LetterSize::large, LetterSize::small}) {
    LetterSize::setCurrent(defaults_, size);
    overlay_.show(hints, "");
    EXPECT_EQ(overlay_.badges().measures(), LetterSize(size).measures());
    EXPECT_EQ(overlay_.badges().badges(), badgesOver({"H"}, inView, size));
  }
  // An unknown stored text makes the next show use the medium measures.
  defaults_.set("letterSize", PropertyValue{std::string("enormous")});
  overlay_.show(hints, "");
  EXPECT_EQ(overlay_.badges().measures(), LetterSize(LetterSize::medium).measures());
}

TEST_F(OverlayTest, FadesInAndOutInATenthOfASecond) {
  overlay_.show({hint("H", {100, 50, 60, 20})}, "");
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().alpha(), 0);
  // Half-way through the fade, alpha lies between 0.3 and 0.7.
  loop_.advance(50ms);
  EXPECT_GT(window().alpha(), 0.3);
  EXPECT_LT(window().alpha(), 0.7);
  loop_.advance(50ms);
  EXPECT_EQ(window().alpha(), 1);

  overlay_.hide();
  loop_.advance(50ms);
  // During a fade-out the window stays visible; it disappears only when alpha reaches 0.
  EXPECT_TRUE(window().isVisible());
  EXPECT_LT(window().alpha(), 0.7);
  loop_.advance(50ms);
  EXPECT_EQ(window().alpha(), 0);
  EXPECT_FALSE(window().isVisible());
  // Hiding keeps the last badges.
  EXPECT_EQ(overlay_.badges().badges().size(), 1u);
}

TEST_F(OverlayTest, ShowsAndHidesAtOnceWithReduceMotion) {
  display_.setReducesMotion(true);
  overlay_.show({hint("H", {100, 50, 60, 20})}, "");
  EXPECT_EQ(window().alpha(), 1);
  EXPECT_TRUE(window().isVisible());
  // With reduce motion, alpha changes at once and no timer is left waiting.
  EXPECT_EQ(loop_.pendingTimers(), 0u);

  overlay_.hide();
  EXPECT_EQ(window().alpha(), 0);
  EXPECT_EQ(loop_.pendingTimers(), 0u);
  // Even the instant hide takes the window off screen only in a posted task, after alpha is
  // already 0.
  loop_.runPosted();
  EXPECT_FALSE(window().isVisible());
}

TEST_F(OverlayTest, AFadeInDuringAFadeOutKeepsTheWindowOnScreen) {
  const std::vector<Hint> hints{hint("H", {100, 50, 60, 20})};
  overlay_.show(hints, "");
  loop_.advance(100ms);
  overlay_.hide();
  loop_.advance(50ms);
  // A show half-way through a fade-out must not let the fade-out's planned end hide the window.
  overlay_.show(hints, "H");
  // The fade-out's time ends now, half-way into the fade-in.
  loop_.advance(50ms);
  EXPECT_TRUE(window().isVisible());
  EXPECT_GT(window().alpha(), 0);
  // 100ms after the show the fade-in is complete.
  loop_.advance(100ms);
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().alpha(), 1);
}

TEST_F(OverlayTest, AShowRightAfterAnInstantHideKeepsTheWindowOnScreen) {
  display_.setReducesMotion(true);
  const std::vector<Hint> hints{hint("H", {100, 50, 60, 20})};
  overlay_.show(hints, "");
  overlay_.hide();
  overlay_.show(hints, "");
  // The posted task from the instant hide runs after the new show, and it must leave the window
  // visible at full alpha.
  loop_.runPosted();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().alpha(), 1);
}

TEST_F(OverlayTest, ShowsNothingWithoutAScreen) {
  // With no screens, show neither shows the window nor keeps any badges.
  screens_.setScreens({});
  overlay_.show({hint("H", {100, 50, 60, 20})}, "");
  loop_.advance(200ms);
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(overlay_.badges().badges().empty());
}

}  // namespace
}  // namespace velmora
