/*
 * Checks how places matches shortcut table entries to on-screen elements, each given by its names
 * and role, returning one optional element index per entry. Each case builds its entries with
 * command, withOccurrence, withRole and menu, and compares the whole placement vector. Together
 * the cases fix these rules: earlier entries claim earlier elements, an occurrence number picks
 * the starting candidate and never looks back, occurrence 0 means the last candidate, a role
 * filters candidates, a taken element is not reused, and names match under Unicode canonical
 * equivalence but not across case.
 */
#include <gtest/gtest.h>

#include "engine/Named.h"

namespace velmora {
namespace {

using Placement = std::vector<std::optional<std::size_t>>;

// One table-driven case: the entries to place, the elements on screen, and the expected index for
// each entry, in entry order.
struct PlacesCase {
  std::string name;
  std::vector<Shortcut> entries;
  std::vector<PlacementItem> items;
  Placement expected;
};

// Lets gtest name a failing parameter by its case name instead of printing its bytes.
void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.name; }

class Places : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(Places, PutsEachEntryOnTheRightElement) {
  // Vector equality also compares lengths, so a placement with the wrong number of slots fails
  // here too.
  EXPECT_EQ(places(GetParam().entries, GetParam().items), GetParam().expected);
}

// Two elements named "Paste" that differ only by role, so cases can tell role filtering apart from
// order.
const PlacementItem paste{{"Paste"}, "AXMenuButton"};
const PlacementItem pasteButton{{"Paste"}, "AXButton"};
const PlacementItem guides{{"Guides"}, "AXCheckBox"};
// An empty optional, spelled once so expected vectors can mix indices with "no place".
const std::optional<std::size_t> none;

// A worked case is OccurrenceNeverGoesBackBeforeItsStart. A with occurrence 2 takes index 1. B
// with occurrence 2 would also start at index 1, which is taken, and it does not fall back to the
// free index 0, so it gets none. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Places,
    ::testing::Values(
        PlacesCase{"EarlierEntriesTakeEarlierElements",
                   {command("V", "Paste"), command("P", "Paste")},
                   {paste, pasteButton},
                   {0, 1}},
        PlacesCase{"OccurrenceTwoStartsAtTheSecond",
                   {withOccurrence(command("P", "Paste"), 2), command("V", "Paste")},
                   {paste, pasteButton},
                   {1, 0}},
        PlacesCase{"OccurrenceTwoWithOneElementHasNoPlace",
                   {withOccurrence(command("P", "Paste"), 2)},
                   {paste},
                   {none}},
        PlacesCase{"OccurrenceNeverGoesBackBeforeItsStart",
                   {withOccurrence(command("A", "Paste"), 2), withOccurrence(command("B", "Paste"), 2)},
                   {paste, pasteButton},
                   {1, none}},
        PlacesCase{"OccurrenceZeroTakesTheLast",
                   {withOccurrence(command("S", "Guides"), 0)},
                   {guides, {{"Grid"}, "AXCheckBox"}, guides},
                   {2}},
        PlacesCase{"OccurrenceZeroFindsTheLastTaken",
                   {command("G", "Guides"), withOccurrence(command("S", "Guides"), 0)},
                   {guides},
                   {0, none}},
        PlacesCase{"RoleNarrowsTheCandidates",
                   {withRole(command("FP", "Paste"), "AXButton"),
                    withRole(command("O", "Paste"), "AXMenuButton")},
                   {paste, pasteButton},
                   {1, 0}},
        PlacesCase{"RoleWithNoSuchElementHasNoPlace",
                   {withRole(command("FP", "Paste"), "AXCheckBox")},
                   {paste},
                   {none}},
        PlacesCase{"SecondFormOfAPlacedControlGetsNoPlace",
                   {withRole(menu("AJ", "Justify", {command("J", "Justify")}), "AXMenuButton"),
                    withRole(command("AJ", "Justify"), "AXCheckBox")},
                   {{{"Justify"}, "AXMenuButton"}, {{"Justify"}, "AXCheckBox"}},
                   {0, none}},
        PlacesCase{"SecondFormIsPlacedWhenTheFirstIsNotOnScreen",
                   {withRole(menu("AJ", "Justify", {command("J", "Justify")}), "AXMenuButton"),
                    withRole(command("AJ", "Justify"), "AXCheckBox")},
                   {{{"Justify"}, "AXCheckBox"}},
                   {none, 0}},
        PlacesCase{"SameKeysOtherNamesAreEachPlaced",
                   {command("T", "Transpose"), command("T", "Keep Text Only")},
                   {{{"Keep Text Only"}, "AXButton"}, {{"Transpose"}, "AXButton"}},
                   {1, 0}},
        PlacesCase{"MainNamesComeBeforeLaterNames",
                   {command("A", "Fill"), command("B", "Fill")},
                   {{{"Fill Colour", "Fill"}, "AXButton"}, {{"Fill"}, "AXButton"}},
                   {1, 0}},
        PlacesCase{"CanonicallyEquivalentSpellingsMatch",
                   {command("R", "Rotate Right by 90\u00B0"), command("C", "Caf\u00E9")},
                   {{{"Cafe\u0301"}, "AXButton"}, {{"Rotate Right by 90\u00B0"}, "AXButton"}},
                   {1, 0}},
        PlacesCase{"NoCaseFolding",
                   {command("B", "Bold")},
                   {{{"bold"}, "AXButton"}},
                   {none}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace velmora
