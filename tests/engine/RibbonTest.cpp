/*
 * Tests Ribbon's queries over simulated accessibility trees: tabs and tab body, quick-access
 * toolbar buttons, menu-bar paths, menu windows, dialogs and keyboard focus. It also tests the
 * free helpers tableNames, descendants, ancestors and showMenu. Each test loads a small window
 * script through simulatedOffice on a manual clock, builds a Ribbon from the application element
 * where needed, and compares the labels of what comes back. Tests that install an ExcelNames table
 * clear it in TearDown, so later tests see no localised names.
 */
#include "engine/Ribbon.h"

#include <gtest/gtest.h>

#include "desktop/sim/ManualClock.h"
#include "engine/Accessibility.h"
#include "engine/ExcelNames.h"
#include "support/SimulatedOffice.h"

namespace velmora {
namespace {

using testing::simulatedOffice;

// The app is null when simulatedOffice returns nothing. The ribbon then stays default-built, which
// is why each test asserts app before querying.
struct RibbonFixture {
  desktop::ManualClock clock;
  std::shared_ptr<desktop::SimulatedApplication> app;
  Ribbon ribbon;

  explicit RibbonFixture(std::string_view text) : app(simulatedOffice(text, clock)) {
    if (app) {
      ribbon = Ribbon{app->applicationElement()};
    }
  }
  // A label is "#id" for elements with an id and the bare role otherwise, as the "AXGroup"
  // expectation below shows.
  std::vector<std::string> labels(const std::vector<Element>& elements) const {
    std::vector<std::string> out;
    for (const Element& e : elements) {
      out.push_back(desktop::SimulatedApplication::label(e));
    }
    return out;
  }
  // "none" stands for an empty result, so every expectation compares strings.
  std::string label(const std::optional<Element>& element) const {
    return element ? desktop::SimulatedApplication::label(*element) : "none";
  }
};

using Labels = std::vector<std::string>;

// The window lacks "main". Every query comes back empty even though tabs, a toolbar and a focused
// table are present.
TEST(Ribbon, WithoutAMainWindowFindsNothing) {
  RibbonFixture f(R"(
AXWindow 'Book1' 0,0,1000,800
  AXTabGroup
    AXRadioButton 'Home' #home
    AXScrollArea #body
  AXToolbar
    AXButton 'Save'
  AXLayoutArea #sheet
    AXTable focused #grid
)");
  ASSERT_TRUE(f.app);
  EXPECT_TRUE(f.ribbon.tabs().empty());
  EXPECT_FALSE(f.ribbon.tabCommands());
  EXPECT_TRUE(f.ribbon.toolbarButtons().empty());
  EXPECT_TRUE(f.ribbon.documentFocus().empty());
}

// Only one toolbar's buttons are returned. Nested controls count (#undo sits in a group inside the
// toolbar) while static text does not.
TEST(Ribbon, FindsTheToolbarInsideAGroupAndIgnoresASecondOne) {
  RibbonFixture f(R"(
AXWindow 'Book1' main 0,0,1000,800
  AXGroup
    AXStaticText 'Title'
  AXGroup
    AXToolbar #first
      AXButton desc='Save' #save
      AXGroup
        AXMenuButton desc='Undo' #undo
        AXStaticText 'not a button'
  AXToolbar #second
    AXButton desc='Other' #other
)");
  ASSERT_TRUE(f.app);
  // The main window's own children come before the groups' children in the search.
  EXPECT_EQ(f.labels(f.ribbon.toolbarButtons()), (Labels{"#other"}));

  RibbonFixture grouped(R"(
AXWindow 'Book1' main 0,0,1000,800
  AXGroup
    AXToolbar #first
      AXButton desc='Save' #save
      AXGroup
        AXMenuButton desc='Undo' #undo
  AXGroup
    AXToolbar #second
      AXButton desc='Other' #other
)");
  ASSERT_TRUE(grouped.app);
  // With both toolbars inside groups, the one earlier in the tree wins.
  EXPECT_EQ(grouped.labels(grouped.ribbon.toolbarButtons()), (Labels{"#save", "#undo"}));
}

// Only radio buttons count as tabs, the first scroll area is the body, and the second tab group is
// never read.
TEST(Ribbon, TabsAndBodyComeFromTheFirstTabGroup) {
  RibbonFixture f(R"(
AXWindow 'Book1' main 0,0,1000,800
  AXTabGroup
    AXRadioButton 'Home' #home
    AXButton 'Not a tab'
    AXRadioButton 'Insert' #insert
    AXScrollArea #body
    AXScrollArea #secondBody
  AXTabGroup
    AXRadioButton 'Other' #other
)");
  ASSERT_TRUE(f.app);
  EXPECT_EQ(f.labels(f.ribbon.tabs()), (Labels{"#home", "#insert"}));
  EXPECT_EQ(f.label(f.ribbon.tabCommands()), "#body");
}

// Each step must match at its own level. Data has no Fill, so Data's own Down does not count. A
// shorter path returns the item where it stops, and an empty path gives none.
TEST(Ribbon, MenuItemFollowsTheWholePath) {
  RibbonFixture f(R"(
AXMenuBar
  AXMenuBarItem 'Edit'
    AXMenu
      AXMenuItem 'Fill' #fill
        AXMenu
          AXMenuItem 'Down' #down
      AXMenuItem 'Clear'
  AXMenuBarItem 'Data'
    AXMenu
      AXMenuItem 'Down' #dataDown
AXWindow 'Book1' main 0,0,1000,800
)");
  ASSERT_TRUE(f.app);
  EXPECT_EQ(f.label(f.ribbon.menuItem({"Edit", "Fill", "Down"})), "#down");
  EXPECT_EQ(f.label(f.ribbon.menuItem({"Edit", "Fill"})), "#fill");
  EXPECT_EQ(f.label(f.ribbon.menuItem({"Edit", "Missing", "Down"})), "none");
  EXPECT_EQ(f.label(f.ribbon.menuItem({"Data", "Fill", "Down"})), "none");
  EXPECT_EQ(f.label(f.ribbon.menuItem({})), "none");
}

// Two windows share the title, but only the one with the AXUnknown subrole is the menu. The
// standard window is passed over.
TEST(Ribbon, MenuWindowsAreFoundByAnyNameAndOnlyWithTheirSubrole) {
  RibbonFixture f(R"(
AXWindow 'Book1' main 0,0,1000,800
AXWindow 'Font Color' /AXStandardWindow #notAMenu 0,0,100,100
AXWindow 'Font Color' /AXUnknown #menu 100,100,200,100
  AXGroup 100,100,200,100
    AXMenuItem 'Red' #red 110,110,50,20
    AXMenuItem 'Below' #below 110,400,50,20
    AXButton 'close submenu' #close 280,100,20,20
)");
  ASSERT_TRUE(f.app);
  // "Font Color" is the American name of "Font Colour".
  EXPECT_EQ(f.label(f.ribbon.menuWindow("Font Colour")), "#menu");
  // The window spans y 100 to 200. #below sits at y 400, outside that frame, so menuItems leaves
  // it out, while the group and the close button stay.
  EXPECT_EQ(f.labels(f.ribbon.menuItems("Font Colour")), (Labels{"AXGroup", "#red", "#close"}));
  EXPECT_EQ(f.label(f.ribbon.submenuCloseButton("Font Colour")), "#close");
  // True here because a menu window of this kind exists.
  EXPECT_TRUE(f.ribbon.hasOpenMenu());
  EXPECT_EQ(f.label(f.ribbon.menuWindow("Fill Colour")), "none");
}

// The sharing indicator is a dialog-subrole window whose only child is a button described
// WindowSharingSessionButton. dialog() skips it and returns the real dialog.
TEST(Ribbon, TheSharingIndicatorIsNoDialog) {
  RibbonFixture f(R"(
AXWindow 'Book1' main 0,0,1000,800
AXWindow /AXDialog #sharing
  AXButton desc='WindowSharingSessionButton'
AXWindow 'Format Cells' /AXDialog #dialog
  AXButton 'OK'
)");
  ASSERT_TRUE(f.app);
  EXPECT_EQ(f.label(f.ribbon.dialog()), "#dialog");
}

// dialogIndex works on bare descriptions (subrole plus each child's role and names), so the rule
// is tested without a tree.
TEST(Ribbon, DialogIndexTellsTheIndicatorFromRealDialogs) {
  using Description = Ribbon::WindowDescription;
  const Description indicator{"AXDialog", {{"AXButton", {"WindowSharingSessionButton"}}}};
  const Description oneOtherButton{"AXDialog", {{"AXButton", {"OK"}}}};
  const Description oneText{"AXDialog", {{"AXStaticText", {"WindowSharingSessionButton"}}}};
  const Description standard{"AXStandardWindow", {}};
  // Neither the standard window nor the indicator counts, so there is no dialog.
  EXPECT_EQ(Ribbon::dialogIndex({standard, indicator}), std::nullopt);
  EXPECT_EQ(Ribbon::dialogIndex({indicator, oneOtherButton}), 1u);
  // The indicator name on static text instead of a button is not the indicator, and a dialog with
  // no children counts as a real dialog.
  EXPECT_EQ(Ribbon::dialogIndex({oneText}), 0u);
  EXPECT_EQ(Ribbon::dialogIndex({{"AXDialog", {}}}), 0u);
}

// One focus case: a window script, the expected documentFocus labels, and whether the keyboard
// counts as in text and in a menu.
struct FocusCase {
  std::string name;
  std::string fixture;
  Labels documentFocus;
  bool inText;
  bool inMenu;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
  *out << c.name;
}

class RibbonFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(RibbonFocus, TellsWhereTheKeyboardIs) {
  RibbonFixture f(GetParam().fixture);
  ASSERT_TRUE(f.app);
  EXPECT_EQ(f.labels(f.ribbon.documentFocus()), GetParam().documentFocus);
  EXPECT_EQ(f.ribbon.keyboardIsInText(), GetParam().inText);
  EXPECT_EQ(f.ribbon.keyboardIsInMenu(), GetParam().inMenu);
}

// In DocumentInLayoutAreas the focus list is the focused grid, then the outermost layout area
// #outer, without #inner. A focused ribbon combo box or a dialog text field is in text but not in
// the document. A disabled text field is document focus but not text. A popover under the tab
// group counts as a menu, while one elsewhere is document focus.
INSTANTIATE_TEST_SUITE_P(Cases, RibbonFocus,
                         ::testing::Values(FocusCase{"DocumentInLayoutAreas",
                                                     R"(
AXWindow 'Book1' main
  AXLayoutArea #outer
    AXLayoutArea #inner
      AXTable focused #grid
)",
                                                     {"#grid", "#outer"},
                                                     true,
                                                     false},
                                           FocusCase{"DocumentWithoutLayoutArea",
                                                     R"(
AXWindow 'Book1' main
  AXGroup
    AXTextArea focused #body
)",
                                                     {"#body"},
                                                     true,
                                                     false},
                                           FocusCase{"RibbonControl",
                                                     R"(
AXWindow 'Book1' main
  AXTabGroup
    AXScrollArea
      AXComboBox 'Font' focused #font
)",
                                                     {},
                                                     true,
                                                     false},
                                           FocusCase{"DisabledTextField",
                                                     R"(
AXWindow 'Book1' main
  AXTextField disabled focused #field
)",
                                                     {"#field"},
                                                     false,
                                                     false},
                                           FocusCase{"Dialog",
                                                     R"(
AXWindow 'Book1' main
AXWindow 'Format Cells' /AXDialog
  AXTextField focused #field
)",
                                                     {},
                                                     true,
                                                     false},
                                           FocusCase{"MenuWindow",
                                                     R"(
AXWindow 'Book1' main
AXWindow 'Borders' /AXUnknown
  AXMenuItem 'All Borders' focused #item
)",
                                                     {},
                                                     false,
                                                     true},
                                           FocusCase{"PopoverOfTheRibbon",
                                                     R"(
AXWindow 'Book1' main
  AXTabGroup
    AXScrollArea
      AXMenuButton 'Editing'
        AXPopover
          AXButton 'Sort' focused #sort
)",
                                                     {},
                                                     false,
                                                     true},
                                           FocusCase{"PopoverElsewhere",
                                                     R"(
AXWindow 'Book1' main
  AXGroup
    AXPopover
      AXButton 'Sort' focused #sort
)",
                                                     {"#sort"},
                                                     false,
                                                     false},
                                           FocusCase{"NoFocus",
                                                     R"(
AXWindow 'Book1' main
)",
                                                     {},
                                                     false,
                                                     false}),
                         [](const auto& param) { return param.param.name; });

// Clears the ExcelNames table after each test, since it stays in force across tests.
class ElementNames : public ::testing::Test {
 protected:
  void TearDown() override { ExcelNames::putInForce({}); }
  desktop::ManualClock clock;
};

// The localised table maps "Fett" to Bold and "Zentriert" to two names, so both single and
// multiple translations are checked.
TEST_F(ElementNames, FollowTheOneRule) {
  ExcelNames::putInForce({{"Fett", {"Bold"}}, {"Zentriert", {"Centre", "Align to Centre"}}});
  // Not a raw string: the invisible characters must be real characters in the fixture.
  auto app = simulatedOffice(
      "AXWindow 'Book1' main\n"
      "  AXButton '' desc='Bold' #described\n"
      "  AXButton '' desc='' #nameless\n"
      "  AXButton 'Font\\nColor' #lineFeed\n"
      "  AXButton 'Center' #american\n"
      "  AXButton 'Sum' #plain\n"
      "  AXButton 'Fett\u00a0' #noBreakSpace\n"
      "  AXButton '\u200eFett' #mark\n"
      "  AXButton 'Zentriert' #twoNames\n"
      "  AXButton 'Center\u00a0' #americanWithSpace\n",
      clock);
  ASSERT_TRUE(app);
  // An empty title falls back to the description, and a nameless button gives one empty name. The
  // escaped line feed becomes a space and the American title maps to its British name. A trailing
  // no-break space or a leading mark still lets "Fett" translate, while "Center" with a no-break
  // space is returned as it stands.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"described", {"Bold"}},
      {"nameless", {""}},
      {"lineFeed", {"Font Colour"}},
      {"american", {"Centre"}},
      {"plain", {"Sum"}},
      {"noBreakSpace", {"Bold"}},
      {"mark", {"Bold"}},
      {"twoNames", {"Centre", "Align to Centre"}},
      {"americanWithSpace", {"Center\u00a0"}},
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(tableNames(app->element(id)), expected) << id;
  }
}

// Descendants are listed parent before children and do not enter a text field. A text field itself
// has none. The application has no ancestors, while #oneA has three.
TEST(ElementWalks, DescendantsArePreOrderAndStopAtTextFields) {
  desktop::ManualClock clock;
  auto app = simulatedOffice(R"(
AXWindow 'Book1' main #window
  AXGroup #one
    AXButton #oneA
    AXTextField #field
      AXStaticText #insideField
  AXGroup #two
    AXButton #twoA
)",
                             clock);
  ASSERT_TRUE(app);
  std::vector<std::string> labels;
  for (const Element& e : descendants(app->element("window"))) {
    labels.push_back(desktop::SimulatedApplication::label(e));
  }
  EXPECT_EQ(labels, (Labels{"#one", "#oneA", "#field", "#two", "#twoA"}));
  EXPECT_TRUE(descendants(app->element("field")).empty());
  EXPECT_TRUE(ancestors(app->applicationElement()).empty());
  EXPECT_EQ(ancestors(app->element("oneA")).size(), 3u) << "group, window, application";
}

// #loop names #inner as its parent while #inner lists it as a child, so the tree has a cycle. Both
// walks still return, and neither comes back empty.
TEST(ElementWalks, ACycleInTheTreeEndsTheWalks) {
  desktop::ManualClock clock;
  auto app = simulatedOffice(R"(
AXWindow 'Book1' main #window
  AXGroup #loop parent=inner
    AXGroup #inner
      @loop
)",
                             clock);
  ASSERT_TRUE(app);
  EXPECT_FALSE(descendants(app->element("window")).empty());
  EXPECT_FALSE(ancestors(app->element("inner")).empty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Runs posted work only when told, so a test sees whether the caller waited for it.
class HeldQueue final : public Executor {
 public:
  // Only stores the work, so nothing posted runs until runAll.
  void post(std::function<void()> work) override { held_.push_back(std::move(work)); }
  // Runs held work in posting order, then drops it so a second runAll does nothing.
  void runAll() {
    for (auto& work : held_) {
      work();
    }
    held_.clear();
  }

 private:
  std::vector<std::function<void()>> held_;
};

// For a pop-up button, showMenu only posts work. The event appears only once the held queue is
// run.
TEST(ShowMenu, APopUpButtonOpensOnTheGlobalQueueWithoutWaiting) {
  desktop::ManualClock clock;
  auto app = testing::simulatedOffice(R"(
AXWindow 'Book1' main
  AXPopUpButton 'Zoom' #zoom opens=zoomMenu
AXMenu #zoomMenu offscreen
  AXMenuItem '100%'
)",
                                      clock);
  ASSERT_TRUE(app);
  HeldQueue global;
  showMenu(app->element("zoom"), global);
  EXPECT_TRUE(app->events().empty()) << "nothing is performed on the calling thread";
  global.runAll();
  EXPECT_EQ(app->events(), std::vector<std::string>{"AXShowMenu #zoom"});
}

// For a plain button both events appear without runAll, so on this path AXShowMenu and the
// fallback press happen on the calling thread.
TEST(ShowMenu, AButtonWithoutShowMenuIsPressed) {
  desktop::ManualClock clock;
  auto app = testing::simulatedOffice(R"(
AXWindow 'Book1' main
  AXButton 'Borders' #borders fails=AXShowMenu
)",
                                      clock);
  ASSERT_TRUE(app);
  HeldQueue global;
  showMenu(app->element("borders"), global);
  EXPECT_EQ(app->events(), (std::vector<std::string>{"AXShowMenu #borders", "AXPress #borders"}))
      << "the failed AXShowMenu is followed by a press";
}

}  // namespace
}  // namespace velmora
