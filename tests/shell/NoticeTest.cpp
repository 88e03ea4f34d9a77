/*
 * Tests the transient notice panel. The Notice builds one window when it is constructed: a panel
 * that never becomes active, ignores the mouse, and has a rounded translucent background and a
 * label. It reuses that window for every text. show() sizes the panel to the text and places it at
 * the top centre of the visible frame of the screen under the mouse, or of the main screen when
 * the mouse is on none. It then arms a four-second hide, which a newer show replaces. The fixture
 * connects a headless window system, simulated screens and fake timers, so time passes only
 * through advance().
 */
#include "shell/Notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "support/FakeTimers.h"
#include "support/Printing.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

const std::string shortText = "Letters on the ribbon are switched off";
// This text must measure wider than shortText, because the sizing test expects the second panel to
// be wider than the first.
const std::string longerText = "⌥ works in Excel, Word and PowerPoint, and nowhere else";

// Two screens side by side, the second higher up and taller; each loses its menu bar and the
// first its Dock from the visible frame.
const Screen firstScreen{{0, 0, 1440, 900}, 2, {0, 70, 1440, 805}};
// Frames have y growing upward: this screen's top edge is at 1400, above the first screen's top at
// 900, and its visible frame loses 25 points at the top.
const Screen secondScreen{{1440, 200, 1920, 1200}, 1, {1440, 200, 1920, 1175}};

class NoticeTest : public ::testing::Test {
 protected:
  const Window& panel() const { return notice_.window(); }

  test::FakeTimers loop_;
  desktop::SimulatedDisplaySettings display_;
  desktop::PangoFonts fonts_;
  // Members are built in declaration order, so the loop, display settings and fonts exist before
  // the window system that takes them.
  desktop::HeadlessWindowSystem windows_{loop_, loop_, display_, fonts_};
  desktop::SimulatedScreens screens_{{firstScreen, secondScreen}};
  // Declared last so that everything it uses exists first; it creates its panel in the
  // constructor, which the first test counts.
  Notice notice_{windows_, screens_, loop_};
};

TEST_F(NoticeTest, IsATranslucentPanelThatTakesNeitherTheKeyboardNorTheMouse) {
  // The panel already exists before any show, and it is the window system's only window.
  ASSERT_EQ(windows_.windows().size(), 1u);
  const WindowOptions& options = windows_.windows().front()->options();
  EXPECT_EQ(options.style, windowStyle::nonactivatingPanel);
  EXPECT_EQ(options.level, 25);
  EXPECT_EQ(options.collectionBehavior, 257u);
  EXPECT_FALSE(options.isOpaque);
  EXPECT_EQ(options.background, Color::clear());
  EXPECT_TRUE(options.ignoresMouseEvents);
  EXPECT_EQ(panel().contentView(), &notice_.background());
  EXPECT_EQ(notice_.background().material(), VisualEffectMaterial::hudWindow);
  EXPECT_EQ(notice_.background().state(), VisualEffectState::active);
  EXPECT_EQ(notice_.background().cornerRadius(), 10);
  EXPECT_FALSE(panel().isVisible());
}

// The panel fits the text in the medium system font of 14 points with margins of 16 points at
// the sides and 10 above and below.
TEST_F(NoticeTest, FitsTheTextAndALongerTextMakesAWiderPanelStillCentred) {
  // With the mouse on the first screen, that screen's visible frame centres every panel in this
  // test.
  windows_.moveMouse({700, 400});
  const Font font{14, FontWeight::medium};
  Rect previous;
  for (const std::string& text : {shortText, longerText}) {
    SCOPED_TRACE(text);
    notice_.show(text);
    const Size textSize{fonts_.textWidth(text, font), fonts_.lineHeight(font)};
    EXPECT_EQ(notice_.label().text(), text);
    EXPECT_EQ(panel().frame().size, (Size{textSize.width + 32, textSize.height + 20}));
    EXPECT_EQ(notice_.label().frame(), (Rect{16, 10, textSize.width, textSize.height}));
    EXPECT_DOUBLE_EQ(panel().frame().midX(), firstScreen.visibleFrame.midX());
    // previous starts as an empty Rect, so the first text only needs a positive width and the
    // second must be wider than the first.
    EXPECT_GT(panel().frame().width(), previous.width());
    previous = panel().frame();
  }
}

// One placement case: where the mouse is, which screen is made main, and the screen whose visible
// frame the panel must land in.
struct PlaceCase {
  std::string name;
  Point mouse;
  std::size_t mainScreen;
  Screen expected;
};

// Lets gtest print a case by its name.
void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

class NoticePlace : public NoticeTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(NoticePlace, StandsAtTheTopCentreOfTheVisibleFrameOfTheScreenUnderTheMouse) {
  screens_.setMainScreen(GetParam().mainScreen);
  windows_.moveMouse(GetParam().mouse);

  notice_.show(shortText);

  const Rect& visible = GetParam().expected.visibleFrame;
  const Rect frame = panel().frame();
  EXPECT_TRUE(panel().isVisible());
  EXPECT_EQ(frame.size, notice_.background().fittingSize());
  EXPECT_DOUBLE_EQ(frame.midX(), visible.midX());
  // The panel's top sits 12 points below the top of the visible frame; e.g. on the first screen
  // that top is 875, so the panel's top is at 863.
  EXPECT_DOUBLE_EQ(frame.maxY(), visible.maxY() - 12);
  // Intersecting with the visible frame leaves the frame unchanged only when the panel lies wholly
  // inside it.
  EXPECT_EQ(frame.intersection(visible), frame);
  EXPECT_GT(windows_.windows().front()->displayCount(), 0);
}

// The last case makes the second screen main, so landing there shows that the fallback follows the
// main screen and not the first screen in the list.
INSTANTIATE_TEST_SUITE_P(
    Screens, NoticePlace,
    ::testing::Values(
        PlaceCase{"MouseOnTheFirstScreen", {700, 400}, 0, firstScreen},
        PlaceCase{"MouseOnTheSecondScreen", {2000, 900}, 0, secondScreen},
        // The mouse's point on a screen's top edge still lies on that screen.
        PlaceCase{"MouseOnTheTopEdgeOfTheSecondScreen", {2000, 1400}, 0, secondScreen},
        PlaceCase{"MouseOnTheLeftEdgeOfTheSecondScreen", {1440, 300}, 0, secondScreen},
        PlaceCase{"MouseOutsideEveryScreenGoesToTheMainScreen", {-50, 400}, 1, secondScreen}),
    [](const auto& param) { return param.param.name; });

// Timeline: a show at 0 s and another at 1 s; at 4 s the first show's hide would have fired but
// does not; the panel is still up at 4.999 s and hides at exactly 5 s, four seconds after the
// second show.
TEST_F(NoticeTest, OnlyTheNewestTextsHideRunsFourSecondsAfterIt) {
  windows_.moveMouse({700, 400});
  notice_.show(longerText);
  loop_.advance(1s);
  notice_.show(shortText);
  const Rect placedForSecond = panel().frame();

  loop_.advance(3s);  // the first text's four seconds are over
  EXPECT_TRUE(panel().isVisible());
  EXPECT_EQ(notice_.label().text(), shortText);
  EXPECT_EQ(panel().frame(), placedForSecond);
  loop_.advance(999ms);
  EXPECT_TRUE(panel().isVisible());

  loop_.advance(1ms);
  EXPECT_FALSE(panel().isVisible());
  EXPECT_EQ(panel().alpha(), 1);  // ordered out at once, without a fade
  EXPECT_EQ(loop_.pendingTimers(), 0u);

  notice_.show(longerText);  // the same panel again
  EXPECT_TRUE(panel().isVisible());
  EXPECT_EQ(windows_.windows().size(), 1u);
}

// With no screens, show has nowhere to place the panel, so the old frame stays and the first hide
// still fires at 4 s: 1 s before the screens go, plus 3 s after.
TEST_F(NoticeTest, WithoutAnyScreenDropsTheTextAndKeepsThePendingHide) {
  windows_.moveMouse({700, 400});
  notice_.show(shortText);
  const Rect shown = panel().frame();
  loop_.advance(1s);
  screens_.setScreens({});

  notice_.show(longerText);

  EXPECT_EQ(panel().frame(), shown);
  EXPECT_TRUE(panel().isVisible());
  loop_.advance(3s);
  EXPECT_FALSE(panel().isVisible());
}

// Destroying a Notice with a hide pending removes its timer, so nothing fires after the Notice is
// gone.
TEST_F(NoticeTest, GoingAwayCancelsAPendingHide) {
  {
    Notice notice(windows_, screens_, loop_);
    notice.show(shortText);
    EXPECT_EQ(loop_.pendingTimers(), 1u);
  }
  EXPECT_EQ(loop_.pendingTimers(), 0u);
}

}  // namespace
}  // namespace velmora
