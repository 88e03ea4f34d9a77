// How the simulated Office application reacts to presses, menus, Escape and focus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "desktop/sim/ManualClock.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "engine/Accessibility.h"
#include "support/SimulatedOffice.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using velmora::testing::simulatedOffice;

// Describes the simulated Excel as an indented tree: indentation gives nesting, a quoted text is
// the title, and '#' gives the id that element() looks up. Offscreen elements stay hidden until
// something opens them. The opens, selects and closes keys, whether bare or in JSON, say what a
// press does. In the JSON form, delay is in seconds (0.3 shows up after 300 ms), "on" limits which
// actions open the element, "focus" picks the element that gets the keyboard, and pressTakes makes
// a press last that many seconds.
constexpr std::string_view excelWindow = R"(
AXWindow 'Book1' main #book 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,120
    AXRadioButton 'Home' value=1 #home selects=homeBody
    AXRadioButton 'Insert' value=0 #insert {"selects": {"body": "insertBody", "delay": 0.3}}
    AXScrollArea #homeBody 0,60,1000,90
      AXMenuButton 'Borders' #borders opens=bordersMenu
      AXMenuButton 'Paste' #paste opens=pasteMenu
      AXPopUpButton 'Font Colour' #fontColour {"opens": {"element": "colours", "on": ["AXPress"]}}
      AXMenuButton 'Editing' #editing opens=editingPopover
      AXScrollArea desc='Cell Styles' #styles opens=stylesMenu
        AXButton 'Normal' #normal
      AXButton 'Format Cells...' #formatCells opens=formatDialog
      AXButton 'Sheet...' #sheetCommand {"opens": {"element": "sheetDialog", "focus": "sheetName"}}
      AXButton 'Paste Special...' #pasteSpecial {"opens": {"element": "pasteDialog", "delay": 0.4}}
      AXButton 'Recalculate' #slow {"pressTakes": 3}
      AXComboBox 'Font' #fontName
      AXButton 'Picture' #picture unfocusable
  AXLayoutArea #sheet
    AXTable #grid focused
AXWindow /AXDialog #sharing
  AXButton desc='WindowSharingSessionButton'
AXScrollArea #insertBody offscreen
  AXButton 'Table' #table
AXMenu #bordersMenu offscreen
  AXMenuItem 'Bottom Border' #bottomBorder
AXWindow /AXUnknown #pasteMenu offscreen
  AXButton 'Paste Link' #pasteLink
  AXButton 'Paste Special...' #pasteSpecialItem opens=pasteDialog
  AXButton desc='close submenu' #closePaste closes
AXMenu #colours offscreen
  AXMenuItem 'Automatic' #automatic
AXPopover #editingPopover offscreen
  AXButton 'Clear' #clear
  AXMenuButton 'Sort' #sort opens=sortMenu
AXWindow /AXUnknown 'Sort' #sortMenu offscreen
  AXButton 'Sort A to Z' #sortAZ
AXWindow /AXUnknown #stylesMenu offscreen
  AXButton 'New Cell Style...' #newStyle
AXWindow /AXDialog 'Format Cells' #formatDialog offscreen
  AXButton 'OK' #ok closes
  AXButton 'Protection...' #protection closes opens=protectionDialog
  AXButton 'Options...' #options closes {"opens": {"element": "optionsDialog", "delay": 0.2}}
AXWindow /AXDialog 'Options' #optionsDialog offscreen
AXWindow /AXDialog 'Protection' #protectionDialog offscreen
  AXButton 'OK' #protectionOk closes
AXWindow /AXDialog 'Sheet' #sheetDialog offscreen
  AXTextField 'Name' #sheetName
AXWindow /AXDialog 'Paste Special' #pasteDialog offscreen
)";

// Fixture that builds the simulated Excel from excelWindow on a manual clock, with small helpers
// that read accessibility attributes by element id.
class OfficeBehaviour : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test runs with a null app.
  void SetUp() override { ASSERT_TRUE(app); }

  // Acts on the element's node directly and returns its error, or nullopt when the action
  // succeeded.
  std::optional<AccessibilityError> perform(std::string_view id, std::string_view action) {
    return app->element(id).node().perform(action);
  }
  // Front window first, as the tests' use of front() shows; reads as empty when AXWindows cannot
  // be read.
  std::vector<Element> windows() {
    return attribute<std::vector<Element>>(app->applicationElement(), "AXWindows")
        .value_or(std::vector<Element>{});
  }
  std::optional<Element> parentOf(std::string_view id) {
    return attribute<Element>(app->element(id), "AXParent");
  }
  std::optional<std::int64_t> valueOf(std::string_view id) {
    return attribute<std::int64_t>(app->element(id), "AXValue");
  }

  ManualClock clock;
  // Initialised from clock, so clock must stay declared above app: members are built in
  // declaration order.
  std::shared_ptr<SimulatedApplication> app = simulatedOffice(excelWindow, clock);
};

// Insert's body has a 0.3 s delay. The Home body leaves at once, but Insert's value stays 0 and
// its body stays hidden until the full 300 ms have passed.
TEST_F(OfficeBehaviour, SelectsATabAndShowsItsBodyOnceTheDelayHasPassed) {
  perform("insert", "AXPress");
  EXPECT_FALSE(app->isOnScreen("homeBody")) << "the old body goes at once";
  EXPECT_EQ(children(app->element("ribbon")),
            (std::vector<Element>{app->element("home"), app->element("insert")}));
  EXPECT_EQ(valueOf("insert"), 0);

  clock.advance(299ms);
  EXPECT_FALSE(app->isOnScreen("insertBody"));
  clock.advance(1ms);
  // Once drawn, the new body becomes the ribbon's third child, with the ribbon as its parent.
  EXPECT_EQ(children(app->element("ribbon")),
            (std::vector<Element>{app->element("home"), app->element("insert"),
                                  app->element("insertBody")}));
  EXPECT_EQ(parentOf("insertBody"), app->element("ribbon"));
  EXPECT_EQ(valueOf("insert"), 1);
  EXPECT_EQ(valueOf("home"), 0);

  // Home's selects carries no delay, so its body returns at once and the Insert body goes.
  perform("home", "AXPress");  // no delay
  EXPECT_TRUE(app->isOnScreen("homeBody"));
  EXPECT_FALSE(app->isOnScreen("insertBody"));
  EXPECT_EQ(valueOf("home"), 1);
}

TEST_F(OfficeBehaviour, LeavesTheSelectedTabAlone) {
  // Index 2 is the Home body. Pressing the tab that is already selected must keep this very
  // element rather than draw a new one.
  const Element body = children(app->element("ribbon"))[2];
  perform("home", "AXPress");
  EXPECT_EQ(children(app->element("ribbon"))[2], body);
  EXPECT_EQ(valueOf("home"), 1);
}

// One row of the opening table: the control, the action performed on it, the id expected to
// appear, and whether it appears as a front window or as a child of the control.
struct OpeningCase {
  std::string opener;
  std::string action;
  std::string shown;  // empty: the action opens nothing
  bool asWindow = false;
};

// Runs the OfficeBehaviour fixture once for each OpeningCase given below.
class OpeningMenus : public OfficeBehaviour, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningMenus, ShowsTheMenuAsAChildOrAsAFrontWindow) {
  const OpeningCase& c = GetParam();
  const auto error = perform(c.opener, c.action);
  // An action that opens nothing must be refused as unsupported and leave the control without
  // children.
  if (c.shown.empty()) {
    EXPECT_EQ(error, AccessibilityError::actionUnsupported);
    EXPECT_EQ(children(app->element(c.opener)), std::vector<Element>{});
    return;
  }
  EXPECT_EQ(error, std::nullopt);
  const Element shown = app->element(c.shown);
  // A menu window becomes the front window, with the application as its parent and the AXUnknown
  // subrole. Any other menu or popover hangs under its control.
  if (c.asWindow) {
    EXPECT_EQ(windows().front(), shown);
    EXPECT_EQ(parentOf(c.shown), app->applicationElement());
    EXPECT_EQ(attribute<std::string>(shown, "AXSubrole"), "AXUnknown");
  } else {
    EXPECT_THAT(children(app->element(c.opener)), Contains(shown));
    EXPECT_EQ(parentOf(c.shown), app->element(c.opener));
  }
}

// Borders opens on both actions. Font Colour opens only on AXPress because of its "on" list. Paste
// and Cell Styles open windows, and Format Cells refuses AXShowMenu although a press opens its
// dialog.
INSTANTIATE_TEST_SUITE_P(Actions, OpeningMenus,
                         ::testing::Values(OpeningCase{"borders", "AXShowMenu", "bordersMenu"},
                                           OpeningCase{"borders", "AXPress", "bordersMenu"},
                                           OpeningCase{"fontColour", "AXShowMenu", ""},
                                           OpeningCase{"fontColour", "AXPress", "colours"},
                                           OpeningCase{"editing", "AXShowMenu", "editingPopover"},
                                           OpeningCase{"paste", "AXShowMenu", "pasteMenu", true},
                                           OpeningCase{"styles", "AXShowMenu", "stylesMenu", true},
                                           OpeningCase{"formatCells", "AXShowMenu", ""}));

// The paste menu window has no title of its own but reads as "Paste", its control's name, while it
// is shown.
TEST_F(OfficeBehaviour, NamesAMenuWindowLikeItsControlAndGivesItTheKeyboard) {
  perform("paste", "AXShowMenu");
  EXPECT_EQ(name(app->element("pasteMenu")), "Paste");
  EXPECT_EQ(app->focusedElement(), "#pasteMenu");
  EXPECT_EQ(name(app->element("sortMenu")), "") << "off screen";
}

// One way of closing an opened menu. close gets both the service and the app, so it can post keys
// by pid or act on elements. focusAfter is the id string, with its '#', that focusedElement must
// return afterwards.
struct ClosingCase {
  std::string description;
  std::string opener;
  std::string shown;
  std::function<void(SimulatedAccessibility&, SimulatedApplication&)> close;
  std::string focusAfter;
};

// Key 53 down and then up, as the Escape in the cases below, posted through the service by the
// application's pid.
void postEscape(SimulatedAccessibility& system, SimulatedApplication& app) {
  system.postKey(app.process().pid, 53, true);
  system.postKey(app.process().pid, 53, false);
}

// Returns a closer that sends AXCancel to the element with the given id.
auto cancel(std::string id) {
  return [id](SimulatedAccessibility&, SimulatedApplication& app) {
    app.element(id).node().perform("AXCancel");
  };
}

// Returns a closer that presses the element with the given id.
auto press(std::string id) {
  return [id](SimulatedAccessibility&, SimulatedApplication& app) {
    app.element(id).node().perform("AXPress");
  };
}

// Plain menus and popovers hand the keyboard back to the grid, while menu windows hand it back to
// the control that opened them. Every way of closing must leave only the book and the sharing
// window.
TEST_F(OfficeBehaviour, ClosesAMenuByCancelEscapeOrItsCloseButton) {
  const std::vector<ClosingCase> cases{
      {"cancel on a menu", "borders", "bordersMenu", cancel("bordersMenu"), "#grid"},
      {"cancel on a popover", "editing", "editingPopover", cancel("editingPopover"), "#grid"},
      {"Escape on a popover", "editing", "editingPopover", postEscape, "#grid"},
      {"Escape on a menu window", "paste", "pasteMenu", postEscape, "#paste"},
      {"close submenu", "paste", "pasteMenu", press("closePaste"), "#paste"},
      {"a menu item", "borders", "bordersMenu", press("bottomBorder"), "#grid"},
      {"an item of a menu window", "styles", "stylesMenu", press("newStyle"), "#styles"},
  };
  SimulatedAccessibility system;
  // postEscape reaches the application through the service by pid, so the app must be added to it
  // first.
  system.add(app);
  for (const ClosingCase& c : cases) {
    perform(c.opener, "AXShowMenu");
    ASSERT_TRUE(app->isOnScreen(c.shown)) << c.description;
    c.close(system, *app);
    EXPECT_FALSE(app->isOnScreen(c.shown)) << c.description;
    EXPECT_THAT(children(app->element(c.opener)), Not(Contains(app->element(c.shown))))
        << c.description;
    EXPECT_EQ(windows(), (std::vector<Element>{app->element("book"), app->element("sharing")}))
        << c.description;
    EXPECT_EQ(app->focusedElement(), c.focusAfter) << c.description;
    // Menu windows leave the keyboard on their control, so focus is put back on the grid to start
    // each case alike.
    app->focus("grid");
  }
}

// Pressing a button inside a popover leaves the popover open, and a plain button refuses AXCancel.
TEST_F(OfficeBehaviour, KeepsAPopoverOpenWhenAControlInItIsPressed) {
  perform("editing", "AXPress");
  perform("clear", "AXPress");
  EXPECT_TRUE(app->isOnScreen("editingPopover"));
  EXPECT_EQ(perform("clear", "AXCancel"), AccessibilityError::actionUnsupported);
}

// A dialog, a popover and a menu window are stacked. Each Escape must close the innermost of them,
// and one more Escape must leave the book and the sharing indicator.
TEST_F(OfficeBehaviour, EscapeClosesTheInnermostFirstThenTheDialogAndNeverTheSharingIndicator) {
  perform("formatCells", "AXPress");
  perform("editing", "AXPress");
  perform("sort", "AXPress");
  ASSERT_TRUE(app->isOnScreen("sortMenu"));
  const std::vector<std::string> closingOrder{"sortMenu", "editingPopover", "formatDialog"};
  for (const std::string& id : closingOrder) {
    app->receiveKey(53, true);
    app->receiveKey(53, false);
    EXPECT_FALSE(app->isOnScreen(id)) << id;
  }
  app->receiveKey(53, true);
  EXPECT_EQ(windows(), (std::vector<Element>{app->element("book"), app->element("sharing")}));
}

// A button marked closes and opens replaces the Format Cells dialog with Protection. When
// Protection closes, the keyboard goes back to the grid, not to the dialog that was replaced.
TEST_F(OfficeBehaviour, OpensADialogInFrontAndClosesOrReplacesItWithItsButtons) {
  perform("formatCells", "AXPress");
  EXPECT_EQ(windows().front(), app->element("formatDialog"));
  EXPECT_EQ(app->focusedElement(), "#formatDialog");

  perform("ok", "AXPress");
  EXPECT_FALSE(app->isOnScreen("formatDialog"));
  EXPECT_EQ(app->focusedElement(), "#grid");

  perform("formatCells", "AXPress");
  perform("protection", "AXPress");
  EXPECT_EQ(windows(), (std::vector<Element>{app->element("protectionDialog"), app->element("book"),
                                             app->element("sharing")}));
  perform("protectionOk", "AXPress");
  EXPECT_EQ(app->focusedElement(), "#grid");
}

// Options closes its dialog at once but opens the next one only after its 0.2 s delay, so for 200
// ms no dialog is shown.
TEST_F(OfficeBehaviour, ReplacesADialogWithOneThatOpensLate) {
  perform("formatCells", "AXPress");
  perform("options", "AXPress");
  EXPECT_FALSE(app->isOnScreen("formatDialog"));
  clock.advance(200ms);
  EXPECT_EQ(windows().front(), app->element("optionsDialog"));
}

// A second show or press on the control of an open menu closes it, both for a popover and for a
// menu window.
TEST_F(OfficeBehaviour, ClosesAnOpenMenuWhenItsControlIsClickedAgain) {
  perform("editing", "AXShowMenu");
  perform("editing", "AXShowMenu");
  EXPECT_FALSE(app->isOnScreen("editingPopover"));
  perform("paste", "AXPress");
  perform("paste", "AXPress");
  EXPECT_FALSE(app->isOnScreen("pasteMenu"));
}

// The Paste Special item opens a dialog in front and closes the menu it sat in. Escape on the
// dialog then hands the keyboard to #paste, which had it while the menu was open.
TEST_F(OfficeBehaviour, ClosesTheMenuWhoseItemOpensADialog) {
  perform("paste", "AXPress");
  perform("pasteSpecialItem", "AXPress");
  EXPECT_EQ(windows(), (std::vector<Element>{app->element("pasteDialog"), app->element("book"),
                                             app->element("sharing")}));
  EXPECT_EQ(app->focusedElement(), "#pasteDialog");
  app->receiveKey(53, true);
  EXPECT_EQ(app->focusedElement(), "#paste") << "the dialog gives back what the menu had";
}

// The 0.4 s delay means the dialog is still missing at 399 ms and in front at 400 ms.
TEST_F(OfficeBehaviour, OpensALateDialogWhenTheClockReachesIt) {
  perform("pasteSpecial", "AXPress");
  clock.advance(399ms);
  EXPECT_EQ(windows().front(), app->element("book"));
  clock.advance(1ms);
  EXPECT_EQ(windows().front(), app->element("pasteDialog"));
}

// The opener's "focus" names the text field, so the keyboard goes there instead of to the dialog.
TEST_F(OfficeBehaviour, PutsTheKeyboardWhereTheOpenerSays) {
  perform("sheetCommand", "AXPress");
  EXPECT_EQ(app->focusedElement(), "#sheetName");
}

// A long press keeps its caller waiting at most until the caller's time-out.
TEST_F(OfficeBehaviour, TakesItsTimeOverALongPressUpToTheTimeOut) {
  // The press on #slow takes 3 s (pressTakes 3). A time-out of 4 s or exactly 3 s waits the full 3
  // s and succeeds, while 2 s waits 2 s and fails.
  struct Case {
    std::chrono::milliseconds timeout;
    std::optional<AccessibilityError> error;
    std::chrono::milliseconds waited;
  };
  for (const Case& c : {Case{4000ms, std::nullopt, 3000ms}, Case{3000ms, std::nullopt, 3000ms},
                        Case{2000ms, AccessibilityError::cannotComplete, 2000ms}}) {
    // The clock and app live across the loop, so their recorded sleeps and calls are cleared
    // before each case.
    clock.clearSleeps();
    app->resetCalls();
    EXPECT_EQ(app->element("slow", c.timeout).node().perform("AXPress"), c.error)
        << c.timeout.count();
    EXPECT_THAT(clock.sleeps(), ElementsAre(c.waited));
    EXPECT_EQ(app->longestWait(), c.waited);
  }
}

// An action that reaches the application later than the caller's time-out fails for the caller;
// the application carries it out all the same once it gets to it.
TEST_F(OfficeBehaviour, CarriesOutAnActionItAnsweredTooLate) {
  // Each call on a radio button reaches the app 2.5 s late. The caller gives up after its default
  // time-out, which the recorded sleep below shows to be 2 s.
  app->setCallDelay("AXRadioButton", 2500ms);
  EXPECT_EQ(perform("insert", "AXPress"), AccessibilityError::cannotComplete);
  EXPECT_THAT(clock.sleeps(), ElementsAre(2s));
  EXPECT_EQ(app->longestWait(), 2s);
  EXPECT_TRUE(app->isOnScreen("homeBody")) << "not pressed yet";

  // 2 s slept plus 500 ms makes the 2.5 s delay, so the press lands now; the Insert body then
  // follows 300 ms later.
  clock.advance(500ms);
  EXPECT_FALSE(app->isOnScreen("homeBody")) << "pressed once the delay has passed";
  clock.advance(300ms);
  EXPECT_TRUE(app->isOnScreen("insertBody"));
}

// Setting focus moves the keyboard for ordinary elements and for a gallery's first item.
TEST_F(OfficeBehaviour, MovesTheKeyboardToAFocusedElementUnlessItRefuses) {
  const Element application = app->applicationElement();
  EXPECT_TRUE(setFocused(app->element("fontName")));
  EXPECT_EQ(attribute<Element>(application, "AXFocusedUIElement"), app->element("fontName"));
  EXPECT_TRUE(setFocused(app->element("normal"))) << "a gallery's first item";
  EXPECT_EQ(attribute<Element>(application, "AXFocusedUIElement"), app->element("normal"));
  // Picture is marked unfocusable: the call reports success, but focus stays on Normal.
  EXPECT_TRUE(setFocused(app->element("picture"))) << "Office accepts and ignores";
  EXPECT_EQ(attribute<Element>(application, "AXFocusedUIElement"), app->element("normal"));
  EXPECT_FALSE(setFocused(app->element("table"))) << "off screen";
}

// The service hands out application elements by pid, and each element carries the time-out it was
// asked for with.
TEST(SimulatedAccessibilityService, FindsApplicationsByPid) {
  ManualClock clock;
  auto excel = simulatedOffice("AXApplication 'Microsoft Excel' pid=42\nAXWindow main", clock);
  ASSERT_TRUE(excel);
  SimulatedAccessibility system;
  system.add(excel);

  const Element app = system.applicationElement(42, 200ms);
  EXPECT_EQ(app, excel->applicationElement());
  excel->setAnswering(false);
  // With the app silent, one call sleeps exactly the 200 ms given when the element was made.
  role(app);
  EXPECT_THAT(clock.sleeps(), ElementsAre(200ms)) << "the service's time-out is the element's";

  // No app has pid 43. The service still returns an element whose calls fail with cannotComplete,
  // and two lookups of it compare equal.
  const Element missing = system.applicationElement(43, 2s);
  EXPECT_EQ(missing.node().perform("AXPress"), AccessibilityError::cannotComplete);
  EXPECT_EQ(missing, system.applicationElement(43, 2s));
  EXPECT_FALSE(missing == app);
}

// Posting succeeds even for a pid that no app has. Once key events are set to fail, posting
// reports false, so Excel records only the first key down.
TEST(SimulatedAccessibilityService, PostsKeysUnlessEventsCannotBeMade) {
  ManualClock clock;
  auto excel = simulatedOffice("AXApplication 'Microsoft Excel' pid=42\nAXWindow main", clock);
  ASSERT_TRUE(excel);
  SimulatedAccessibility system;
  system.add(excel);
  EXPECT_TRUE(system.postKey(42, 53, true));
  EXPECT_TRUE(system.postKey(99, 53, true)) << "posted into a process that is gone";
  system.setKeyEventsFail(true);
  EXPECT_FALSE(system.postKey(42, 53, false));
  EXPECT_THAT(excel->events(), ElementsAre("key 53 down"));
}

// The process is trusted by default. After setTrusted(false), only the call that asks for a prompt
// counts one, which makes one prompt in all.
TEST(SimulatedAccessibilityService, AsksForTrustOnlyWhenPromptedAndUntrusted) {
  SimulatedAccessibility system;
  EXPECT_TRUE(system.isProcessTrusted(true));
  system.setTrusted(false);
  EXPECT_FALSE(system.isProcessTrusted(false));
  EXPECT_FALSE(system.isProcessTrusted(true));
  EXPECT_EQ(system.prompts(), 1);
}

}  // namespace
}  // namespace velmora::desktop
