/*
 * Drives Session::activate against a simulated Excel window built from the text fixture below, and
 * checks what each kind of ribbon entry does to that window. Each test looks at the accessibility
 * events posted, the focused element, what is on screen and which hint keys the returned level
 * letters. SetUp starts a sequence with a stub first level, then clears events and recorded
 * sleeps, so each test sees only what its own activate causes. An empty optional from activate
 * means the sequence ended. The simulated clock's total sleep bounds how long the watch for a late
 * dialog waited.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::OfficeHarness;
using Events = std::vector<std::string>;

// A ribbon with a text control, a gallery, a menu that opens as a window, a folded group's
// popover and two commands whose dialogs open late.
constexpr std::string_view window = R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home 10,30,50,20
    AXScrollArea #body 0,55,1000,100
      AXGroup #group 0,55,600,100
        AXComboBox 'Font' #font 10,60,80,20
        AXMenuButton 'Borders' #borders 10,85,30,20 opens=bordersMenu
        AXMenuButton 'Fill' #fill 50,85,30,20 opens=fillMenu
        AXMenuButton 'Editing' #editing 100,60,40,80 opens=editingPopover
        AXButton 'Paste Special...' #pasteSpecial 150,60,40,20 {"opens": {"element": "pasteDialog", "delay": 0.5}}
        AXButton 'Photo Browser…' #photos 150,85,40,20 {"opens": {"element": "photoDialog", "delay": 0.5}}
      AXScrollArea desc='Styles' #styles 300,60,200,90 opens=stylesMenu
        AXButton 'Normal' #normal 305,65,90,40
        AXButton 'Bad' #bad 400,65,90,40
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
AXWindow 'Borders' /AXUnknown #bordersMenu offscreen 10,105,200,100
  AXMenuItem 'All Borders' #allBorders 12,110,150,20
  AXMenuItem 'No Border' #noBorder 12,400,150,20
  AXButton 'close submenu' #closeSubmenu closes 180,105,20,20
AXWindow 'Fill' /AXUnknown #fillMenu offscreen 50,105,200,100
  AXMenuItem 'Down' #down 52,110,150,20
  AXMenuItem 'Series...' #series 52,135,150,20 {"opens": {"element": "seriesDialog", "delay": 0.4}}
AXPopover #editingPopover offscreen 100,140,200,100
  AXButton 'Sort' #sort 105,145,50,20
AXPopover #stylesMenu offscreen 300,150,200,100
  AXButton 'More Styles' #moreStyles 305,155,90,20
AXWindow 'Paste Special' /AXDialog #pasteDialog offscreen 200,200,400,300
  AXButton 'OK' closes 500,450,60,20
AXWindow 'Photo Browser' /AXDialog #photoDialog offscreen 200,200,400,300
  AXButton 'OK' closes 500,450,60,20
AXWindow 'Series' /AXDialog #seriesDialog offscreen 200,200,400,300
  AXButton 'OK' closes 500,450,60,20
)";

class Running : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_TRUE in SetUp stops the test before any body runs if the fixture text fails to load.
    app = office.loadText(window);
    ASSERT_TRUE(app);
    // Every activate call receives this ribbon, read from the application element of the loaded
    // window.
    ribbon = Ribbon{app->applicationElement()};
    // Start a sequence so that the document's focus is saved, with no level of its own.
    office.session().firstLevelForTesting = [](const Ribbon&) {
      return Level{{Hint{"Z", Rect{0, 0, 1, 1}, false, nullptr}}, {}, false, [] {}};
    };
    // The pid matches the pid=501 given on the fixture's AXApplication line.
    office.session().start(501, OfficeApp::excel);
    // Clearing here keeps the focus saving and any sleeps done by start out of each test's
    // expectations.
    app->clearEvents();
    office.clock().clearSleeps();
  }

  // Looks up the element by its fixture id without the '#'. `beside` is the list the entry was
  // lettered from, which the folded-popover tests use.
  std::optional<Level> activate(const Shortcut& entry, const std::string& id,
                                const std::vector<Shortcut>& beside = {}) {
    return office.session().activate(entry, app->element(id), beside, ribbon);
  }
  // Returns an empty vector for an empty optional, so a test can compare keys before it asserts
  // that a level exists.
  static std::vector<std::string> keysOf(const std::optional<Level>& level) {
    std::vector<std::string> keys;
    if (level) {
      for (const Hint& hint : level->hints) {
        keys.push_back(hint.keys);
      }
    }
    return keys;
  }

  OfficeHarness office;
  std::shared_ptr<desktop::SimulatedApplication> app;
  Ribbon ribbon;
};

// A combo box takes keyboard focus and ends the sequence with no level.
TEST_F(Running, ATextControlTakesTheKeyboardAndEnds) {
  EXPECT_FALSE(activate(command("FF", "Font"), "font"));
  EXPECT_EQ(app->events(), Events{"AXFocused #font"});
  EXPECT_EQ(app->focusedElement(), "#font");
}

// A scroll area with opens= is handled as a gallery. Its first child is focused before AXShowMenu,
// and no level follows.
TEST_F(Running, AGalleryFocusesItsFirstItemOpensAndEnds) {
  EXPECT_FALSE(activate(unlistedMenu("S", "Styles"), "styles"));
  EXPECT_EQ(app->events(), (Events{"AXFocused #normal", "AXShowMenu #styles"}));
  EXPECT_TRUE(app->isOnScreen("stylesMenu"));
}

TEST_F(Running, AMenuWindowIsLetteredFromTheEntrysMenuInsideItsFrame) {
  // The entry lists two items, but No Border sits at y=400, below the menu window's frame (105 to
  // 205). Only A is lettered.
  const auto level = activate(
      menu("B", "Borders", {command("A", "All Borders"), command("N", "No Border")}), "borders");
  EXPECT_EQ(keysOf(level), (std::vector<std::string>{"A"})) << "No Border lies below the window";
  ASSERT_TRUE(level);
  app->clearEvents();
  // This menu has a child marked closes, so closing the level presses it and does not send a key.
  level->close();
  EXPECT_EQ(app->events(), Events{"AXPress #closeSubmenu"});
  EXPECT_FALSE(app->isOnScreen("bordersMenu"));
}

TEST_F(Running, AMenuWindowWithoutCloseButtonTakesEscapeAndGivesTheKeyboardBack) {
  // The Fill menu window has no closing button, which makes close fall back to a key.
  const auto level = activate(menu("I", "Fill", {command("D", "Down")}), "fill");
  ASSERT_EQ(keysOf(level), (std::vector<std::string>{"D"}));
  // Opening the menu moved focus off the grid that start saved.
  EXPECT_NE(app->focusedElement(), "#grid");
  app->clearEvents();
  level->close();
  EXPECT_FALSE(app->isOnScreen("fillMenu"));
  const Events events = app->events();
  // The first two events are the down/up pair of key 53, the Escape that the test name refers to.
  // The last event gives focus back to the saved #grid. Anything in between is not checked.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "key 53 down");
  EXPECT_EQ(events[1], "key 53 up");
  EXPECT_EQ(events.back(), "AXFocused #grid");
  EXPECT_EQ(app->focusedElement(), "#grid");
}

TEST_F(Running, AFoldedGroupsPopoverIsLetteredFromTheListItCameFrom) {
  const std::vector<Shortcut> tab{command("S", "Sort"), command("X", "Cut")};
  // The folded Editing popover holds only Sort, so Cut from the same list is dropped and only S is
  // lettered.
  const auto level = activate(menu("ZE", "Editing", tab), "editing", tab);
  EXPECT_EQ(keysOf(level), (std::vector<std::string>{"S"}));
  ASSERT_TRUE(level);
  app->clearEvents();
  level->close();
  // A popover level closes through AXCancel on the popover itself.
  EXPECT_EQ(app->events(), Events{"AXCancel #editingPopover"});
}

TEST_F(Running, AnOpenPopoverIsNotOpenedAgain) {
  ASSERT_TRUE(app->open("editingPopover"));
  const std::vector<Shortcut> tab{command("S", "Sort")};
  // The popover is already open, so nothing is posted to open it. Letters come from the `beside`
  // list (S), not from the entry's own list (Q).
  const auto level = activate(menu("ZE", "Editing", {command("Q", "Other")}), "editing", tab);
  EXPECT_EQ(keysOf(level), (std::vector<std::string>{"S"}));
  EXPECT_TRUE(app->events().empty()) << ::testing::PrintToString(app->events());
}

TEST_F(Running, APressInsideAPopoverClosesThePopover) {
  ASSERT_TRUE(app->open("editingPopover"));
  EXPECT_FALSE(activate(command("S", "Sort"), "sort"));
  // Pressing a control inside an open popover is followed by AXCancel on that popover.
  EXPECT_EQ(app->events(), (Events{"AXPress #sort", "AXCancel #editingPopover"}));
  EXPECT_FALSE(app->isOnScreen("editingPopover"));
}

TEST_F(Running, ACommandEndingInThreeDotsWaitsForItsLateDialog) {
  const auto level = activate(command("S", "Paste Special..."), "pasteSpecial");
  ASSERT_TRUE(level) << "the dialog appeared within the watch and is lettered";
  EXPECT_TRUE(level->isDialog);
  EXPECT_TRUE(level->hints.empty()) << "its only button, OK, is never lettered";
  const auto slept = office.clock().totalSlept();
  // The dialog opens 0.5 s after the press. So the total sleep is the 500 ms watch plus a 100 ms
  // pause, at most 1100 ms.
  EXPECT_GE(slept, 500ms + 100ms) << "watched until the dialog, then the pause for a new dialog";
  EXPECT_LE(slept, 1000ms + 100ms);
}

// The item goes away with its menu as soon as it is pressed; the watch must not depend on reading
// its name afterwards.
TEST_F(Running, AMenuItemEndingInThreeDotsWaitsForItsLateDialog) {
  const auto level = activate(menu("I", "Fill", {command("S", "Series...")}), "fill");
  ASSERT_EQ(keysOf(level), (std::vector<std::string>{"S"}));
  // This drops the sleeps from opening the menu, so only the item's watch is counted.
  office.clock().clearSleeps();

  // The item is activated by its own id while the Fill menu is still open.
  const auto dialog = activate(command("S", "Series..."), "series");

  ASSERT_TRUE(dialog) << "the dialog appeared within the watch and is lettered";
  EXPECT_TRUE(dialog->isDialog);
  EXPECT_FALSE(app->isOnScreen("fillMenu")) << "the menu closed when its item was pressed";
  EXPECT_TRUE(app->isOnScreen("seriesDialog")) << "the dialog came 0.4 s later and was seen";
  const auto slept = office.clock().totalSlept();
  // Series opens 0.4 s late: 400 ms plus the 100 ms pause gives a lower bound of 500 ms.
  EXPECT_GE(slept, 400ms + 100ms) << "watched until the dialog, then the pause for a new dialog";
  EXPECT_LE(slept, 1000ms + 100ms);
}

TEST_F(Running, TheEllipsisCharacterGetsNoWatch) {
  // Only three full stops count. The single ellipsis character starts no watch, so the dialog due
  // 0.5 s later is never looked for, and nothing sleeps.
  EXPECT_FALSE(activate(command("B", "Photo Browser…"), "photos"));
  EXPECT_FALSE(ribbon.dialog());
  EXPECT_EQ(office.clock().totalSlept(), 0ms);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Running, StartingAgainWhileAMenuIsLeftOpenOnlyClosesIt) {
  ASSERT_TRUE(activate(menu("I", "Fill", {command("D", "Down")}), "fill"));
  // cancel(false) ends the sequence and leaves the Fill menu open with the keyboard in it.
  office.session().cancel(false);  // a click: the menu stays open
  ASSERT_TRUE(ribbon.keyboardIsInMenu());
  // take() empties the log, so the check below sees only what the restart reports.
  office.log().take();
  app->clearEvents();

  // The second start finds the menu left open and closes it with Escape. It shows no letters and
  // logs no abandonment.
  office.session().start(501, OfficeApp::excel);

  EXPECT_FALSE(app->isOnScreen("fillMenu"));
  EXPECT_EQ(app->focusedElement(), "#grid");
  const Events events = app->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(std::count(events.begin(), events.end(), "key 53 down"), 1)
      << "one Escape closes it; no more are posted once the keyboard is out of the menu";
  EXPECT_EQ(office.log().take(), Events{"show |"}) << "no letters, no abandonment";
  EXPECT_FALSE(office.session().leftOpenIn);
}

}  // namespace
}  // namespace velmora
