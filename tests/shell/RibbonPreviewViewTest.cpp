/*
 * Checks RibbonPreviewView, the miniature ribbon that previews letter badges at each LetterSize,
 * on a headless desk that supplies the window system and fonts. The fixture builds one preview,
 * and each test drives it through show(), setFrame(), setAppearance(), draw() or display().
 * Geometry tests read the badge frames and the BadgesView it owns. Drawing tests read the
 * operations a RecordingGraphicsContext logs, in the order they were issued. The last test renders
 * real pixels to see that the badges cover the ribbon.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "desktop/SystemColors.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "shell/RibbonPreviewView.h"
#include "support/HeadlessDesk.h"
#include "support/Printing.h"
#include "support/RecordingGraphicsContext.h"

namespace velmora {
namespace {

using Kind = test::RecordingGraphicsContext::Kind;

// Preview coordinates of the four ribbon controls. All four are 30 high and start at y 12, and
// they are spaced 62 apart except the wider last one; the layout and drawing checks index the
// drawn output against this table.
const std::vector<Rect> kControls{
    {8, 12, 58, 30}, {70, 12, 58, 30}, {132, 12, 58, 30}, {194, 12, 78, 30}};

// Each test gets a fresh preview built over the desk's window system, so no shown size or
// appearance carries over between tests.
class RibbonPreview : public test::HeadlessDesk {
 protected:
  RibbonPreviewView preview_{system_};
};

TEST_F(RibbonPreview, IsAMiniatureRibbonOfFixedSizeWhoseBadgesCoverIt) {
  // The size is fixed and independent of frame: 280 by 76 matches the outline rectangle checked in
  // the drawing test.
  EXPECT_EQ(preview_.fittingSize(), (Size{280, 76}));
  EXPECT_EQ(preview_.controls(), kControls);
  EXPECT_EQ(preview_.keys(), (std::vector<std::string>{"H", "O", "I", "HO"}));
  // The badges view is the preview's only subview and always fills its bounds, starting at 0,0,
  // even after the preview is moved and resized.
  ASSERT_EQ(preview_.subviews().size(), 1u);
  EXPECT_EQ(preview_.subviews().front().get(), &preview_.badges());
  EXPECT_EQ(preview_.badges().frame(), (Rect{0, 0, 280, 76}));
  preview_.setFrame({30, 40, 300, 90});
  EXPECT_EQ(preview_.badges().frame(), (Rect{0, 0, 300, 90}));
}

TEST_F(RibbonPreview, BadgesOfEachSizeStandOverTheSameFourControlsWithHTyped) {
  struct Case {
    LetterSize size;
    double height;
  };
  // Each size is paired with the badge height it must produce; the trace names the failing size by
  // its stored text.
  for (const Case& c :
       {Case{LetterSize::small, 14}, Case{LetterSize::medium, 16}, Case{LetterSize::large, 19}}) {
    SCOPED_TRACE(std::string(c.size.storedText()));
    preview_.show(c.size);
    const BadgesView& badges = preview_.badges();
    // The preview always shows the state after typing H, so each of the four badges keeps its full
    // key even though "HO" shares that first letter.
    EXPECT_EQ(badges.typed(), "H");
    EXPECT_EQ(badges.measures(), c.size.measures());
    ASSERT_EQ(badges.badges().size(), 4u);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
      const Rect& badge = badges.badges()[i].frame;
      EXPECT_EQ(badges.badges()[i].keys, preview_.keys()[i]);
      // With heights 14, 16 and 19 the check below expects minY of 5, 4 and round(2.5) = 3, that
      // is, centred on the control's lower edge at y 12.
      EXPECT_EQ(badge.height(), c.height);
      EXPECT_EQ(badge, badges.badgeFrame(preview_.keys()[i], kControls[i], kControls));
      // Each control is 30 high, under three badge heights: its badge sits on its lower edge.
      EXPECT_EQ(badge.minY(), std::round(12 - c.height / 2));
      // A tolerance of half a point, plus rounding slack, allows for a badge whose centre was
      // rounded to a whole point.
      EXPECT_NEAR(badge.midX(), kControls[i].midX(), 0.5 + 1e-9);
    }
  }
}

TEST_F(RibbonPreview, ShowingASizeAsksForDrawing) {
  test::RecordingGraphicsContext context;
  // Displaying once clears the pending redraw, so the later true can only come from show().
  preview_.display(context);
  EXPECT_FALSE(preview_.needsDisplay());
  preview_.show(LetterSize::large);
  EXPECT_TRUE(preview_.needsDisplay());
}

class RibbonPreviewDrawing : public RibbonPreview,
                             public ::testing::WithParamInterface<Appearance> {
 protected:
  // Expected colours come from the same system palette lookup, resolved for the appearance this
  // instance runs with.
  Color color(SystemColor purpose) const { return desktop::systemColor(purpose, GetParam()); }
};

TEST_P(RibbonPreviewDrawing, DrawsTheOutlineTabsLineAndControlsInTheAppearancesColours) {
  preview_.setAppearance(GetParam());
  test::RecordingGraphicsContext context;
  preview_.draw(context);
  const auto& drawn = context.operations();
  // Two outline operations, three tab titles, one rule and a fill, stroke and caption for each of
  // the four controls make 18; the indexes below rely on that exact order.
  ASSERT_EQ(drawn.size(), 2u + 3u + 1u + 4u * 3u);

  // The outline: half a point inside the bounds, so that its one-point line lies on whole pixels.
  EXPECT_EQ(drawn[0].kind, Kind::fill);
  // 279 by 75 is the 280 by 76 bounds less one point, which leaves the inset of half a point on
  // every side.
  EXPECT_EQ(drawn[0].where, (Rect{0.5, 0.5, 279, 75}));
  EXPECT_EQ(drawn[0].color, color(SystemColor::controlBackground));
  EXPECT_EQ(drawn[1].kind, Kind::stroke);
  EXPECT_EQ(drawn[1].where, (Rect{0.5, 0.5, 279, 75}));
  EXPECT_EQ(drawn[1].color, color(SystemColor::separator));
  EXPECT_EQ(drawn[1].lineWidth, 1);

  struct Tab {
    std::string title;
    double x;
    FontWeight weight;
    SystemColor color;
  };
  // Only the first tab is semibold in the primary label colour; the other two are regular and
  // secondary, all at baseline origin y 57.
  const std::vector<Tab> tabs{{"Home", 10, FontWeight::semibold, SystemColor::label},
                              {"Insert", 55, FontWeight::regular, SystemColor::secondaryLabel},
                              {"Formulas", 100, FontWeight::regular, SystemColor::secondaryLabel}};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const auto& text = drawn[2 + i];
    EXPECT_EQ(text.kind, Kind::text);
    EXPECT_EQ(text.text, tabs[i].title);
    EXPECT_EQ(text.where.origin, (Point{tabs[i].x, 57}));
    EXPECT_EQ(text.font, (Font{10, tabs[i].weight}));
    EXPECT_EQ(text.color, color(tabs[i].color));
  }

  EXPECT_EQ(drawn[5].kind, Kind::fill);
  // The rule runs from x 1 to 279, inside the outline's one-point stroke, and lies one point high
  // at y 50.
  EXPECT_EQ(drawn[5].where, (Rect{1, 50, 278, 1}));
  EXPECT_EQ(drawn[5].color, color(SystemColor::separator));

  const std::vector<std::string> captions{"Paste", "Font", "Align", "Styles"};
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    SCOPED_TRACE(captions[i]);
    // Each control contributes three consecutive operations starting at 6: fill, stroke, caption.
    const auto& fill = drawn[6 + 3 * i];
    const auto& stroke = drawn[7 + 3 * i];
    const auto& caption = drawn[8 + 3 * i];
    EXPECT_EQ(fill.kind, Kind::fill);
    EXPECT_EQ(fill.where, kControls[i]);
    EXPECT_EQ(fill.color, color(SystemColor::quaternaryLabel).withAlpha(0.12));
    EXPECT_EQ(stroke.kind, Kind::stroke);
    EXPECT_EQ(stroke.where, kControls[i]);
    EXPECT_EQ(stroke.color, color(SystemColor::separator));
    EXPECT_EQ(stroke.lineWidth, 0.5);
    EXPECT_EQ(caption.kind, Kind::text);
    EXPECT_EQ(caption.text, captions[i]);
    EXPECT_EQ(caption.font, (Font{9, FontWeight::regular}));
    EXPECT_EQ(caption.color, color(SystemColor::secondaryLabel));
    EXPECT_EQ(caption.where.origin.y, 29);
    const double width = fonts_.textWidth(captions[i], caption.font);
    // The caption is centred by its measured width: for Paste, midX is 8 + 58 / 2 = 37, so
    // origin.x must be 37 minus half the text width.
    EXPECT_NEAR(caption.where.origin.x + width / 2, kControls[i].midX(), 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, RibbonPreviewDrawing,
                         ::testing::Values(Appearance::light, Appearance::dark));

// Drawn for real, badges and all: the badges stand over the ribbon, not under it.
TEST_F(RibbonPreview, BadgesAreDrawnOverTheRibbon) {
  preview_.show(LetterSize::large);
  // An actual bitmap is rendered through display(), so subviews are drawn too, unlike draw(),
  // which only records the preview's own operations.
  desktop::ImageCanvas canvas{RibbonPreviewView::contentSize, 2, fonts_};
  preview_.display(canvas.context());
  const Rect badge = preview_.badges().badges().front().frame;
  // Beside the letter, inside the outline: the light look's dark badge, not the light control.
  const Color inside = canvas.pixelAt({badge.minX() + 2, badge.midY()});
  // A dark pixel at the badge's left side and a light one in the control's lower corner show the
  // badge paints after, and over, the control fill.
  EXPECT_LT(inside.red, 0.4);
  const Color control = canvas.pixelAt({kControls[0].minX() + 3, kControls[0].maxY() - 3});
  EXPECT_GT(control.red, 0.8);
}

}  // namespace
}  // namespace velmora
