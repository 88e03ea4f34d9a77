#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BadgesView.h"
#include "support/FakeFonts.h"
#include "support/Printing.h"

namespace velmora {
namespace {

// Each character of the fake font is 0.6 em wide, so a badge's width is worked out by hand:
// "A" is 6.6 wide at medium (badge 17), 6 at small (badge 15), 7.8 at large (badge 20).
struct FrameCase {
  std::string name;
  LetterSize::Case size;
  std::string keys;
  Rect control;
  std::vector<Rect> others;
  Rect expected;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

class BadgeFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BadgeFrame, PlacesTheBadgeByTheControlAndItsNeighbours) {
  const FrameCase& c = GetParam();
  test::FakeFonts fonts;
  BadgesView view(fonts);
  view.show({}, "", c.size, {});
  std::vector<Rect> among = c.others;
  among.push_back(c.control);
  EXPECT_EQ(view.badgeFrame(c.keys, c.control, among), c.expected);
}

const Rect upper{10, 130, 40, 30};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadgeFrame,
    ::testing::Values(
        // Small controls: the badge is centred; one wider than the control is narrowed first.
        FrameCase{
            "small_control", LetterSize::medium, "A", {100, 100, 19, 19}, {}, {101, 102, 17, 16}},
        FrameCase{"small_16", LetterSize::medium, "A", {100, 100, 16, 16}, {}, {101, 100, 15, 16}},
        FrameCase{
            "small_16_small", LetterSize::small, "A", {100, 100, 16, 16}, {}, {101, 101, 15, 14}},
        FrameCase{
            "small_16_large", LetterSize::large, "A", {100, 100, 16, 16}, {}, {101, 99, 15, 19}},
        // Tall buttons (more than three badge heights): the badge sits on the middle line.
        FrameCase{"tall", LetterSize::medium, "A", {200, 100, 60, 60}, {}, {222, 130, 17, 16}},
        FrameCase{"tall_small", LetterSize::small, "A", {200, 100, 60, 60}, {}, {223, 130, 15, 14}},
        FrameCase{"tall_large", LetterSize::large, "A", {200, 100, 60, 60}, {}, {220, 130, 20, 19}},
        FrameCase{"three_heights_is_not_tall",
                  LetterSize::medium,
                  "A",
                  {200, 100, 60, 48},
                  {},
                  {222, 92, 17, 16}},
        // Shorter controls: centred on the lower edge.
        FrameCase{"shorter", LetterSize::medium, "A", {200, 100, 60, 40}, {}, {222, 92, 17, 16}},
        FrameCase{
            "shorter_small", LetterSize::small, "A", {200, 100, 60, 40}, {}, {223, 93, 15, 14}},
        FrameCase{
            "shorter_large", LetterSize::large, "A", {200, 100, 60, 40}, {}, {220, 91, 20, 19}},
        // Long rows (more than seven times as wide as tall): near the left end, centred upright.
        FrameCase{"row", LetterSize::medium, "A", {50, 300, 200, 20}, {}, {54, 302, 17, 16}},
        FrameCase{"row_small", LetterSize::small, "A", {50, 300, 200, 20}, {}, {55, 303, 15, 14}},
        FrameCase{"row_large", LetterSize::large, "A", {50, 300, 200, 20}, {}, {52, 301, 20, 19}},
        FrameCase{"seven_times_is_not_a_row",
                  LetterSize::medium,
                  "A",
                  {0, 100, 140, 20},
                  {},
                  {62, 92, 17, 16}},
        // Touching neighbours: stacked within a point and overlapping sideways.
        FrameCase{"upper_of_a_stack",
                  LetterSize::medium,
                  "A",
                  upper,
                  {{10, 100.5, 40, 30}},
                  {14, 137, 17, 16}},
        FrameCase{"lower_of_a_stack",
                  LetterSize::medium,
                  "A",
                  {10, 100.5, 40, 30},
                  {upper},
                  {14, 108, 17, 16}},
        FrameCase{
            "stack_large", LetterSize::large, "A", upper, {{10, 100.5, 40, 30}}, {12, 136, 20, 19}},
        FrameCase{"a_point_apart_is_not_touching",
                  LetterSize::medium,
                  "A",
                  {10, 99, 40, 30},
                  {upper},
                  {22, 91, 17, 16}},
        FrameCase{"side_by_side_is_not_touching",
                  LetterSize::medium,
                  "A",
                  {60, 100, 40, 30},
                  {upper},
                  {72, 92, 17, 16}},
        // Narrowed badges: the larger of the control's width less one and the text plus four.
        FrameCase{"narrowed_to_text",
                  LetterSize::medium,
                  "ABC",
                  {300, 300, 24, 24},
                  {},
                  {300, 292, 24, 16}},
        FrameCase{
            "narrowed_to_control", LetterSize::medium, "ABCD", {0, 0, 34, 24}, {}, {1, -8, 33, 16}},
        // Rounding takes halves away from zero, below zero too.
        FrameCase{
            "half_below_zero", LetterSize::medium, "A", {-40, -30, 60, 40}, {}, {-19, -38, 17, 16}},
        FrameCase{
            "half_y_below_zero", LetterSize::medium, "A", {0, 0.5, 60, 40}, {}, {22, -8, 17, 16}}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; });

TEST(BadgesViewShow, PairsKeysWithControlsAndPlacesEachAmongAll) {
  test::FakeFonts fonts;
  BadgesView view(fonts, {0, 0, 500, 500});
  const std::vector<Rect> controls{upper, {10, 100.5, 40, 30}, {200, 100, 60, 60}};
  view.show({"AB", "C"}, "A", LetterSize::large, controls);

  EXPECT_EQ(view.typed(), "A");
  EXPECT_EQ(view.measures(), LetterSize(LetterSize::large).measures());
  ASSERT_EQ(view.badges().size(), 2u);
  EXPECT_EQ(view.badges()[0], (BadgesView::Badge{"AB", view.badgeFrame("AB", upper, controls)}));
  // The lower button touches the upper one, so it is placed as a neighbour.
  EXPECT_EQ(view.badges()[1].frame, (Rect{12, 106, 20, 19}));
  EXPECT_TRUE(view.needsDisplay());
}

}  // namespace
}  // namespace velmora
