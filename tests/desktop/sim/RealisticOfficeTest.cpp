// The simulated Office is as slow and untidy as the real one: presses that block on a modal
// dialog, calls that run into their time-out, menus that close on a click, Escape that goes where
// the keyboard is, and elements built anew when they are shown again.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "desktop/SystemClock.h"
#include "desktop/sim/ManualClock.h"
#include "engine/Accessibility.h"
#include "support/SimulatedOffice.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using velmora::testing::simulatedOffice;

// The same tree notation as the Office behaviour tests, with the application line giving the pid
// and bundle and with modal set on the Format Cells opener.
constexpr std::string_view window = R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home selects=homeBody 10,30,50,20
    AXRadioButton 'Insert' value=0 #insert {"selects": {"body": "insertBody", "delay": 0.3}}
    AXScrollArea #homeBody 0,55,1000,100
      AXMenuButton 'Fill' #fill 50,85,30,20 opens=fillMenu
      AXMenuButton 'Editing' #editing 100,60,40,80 opens=editingPopover
      AXButton 'Format Cells...' #formatCells 150,60,40,20 {"opens": {"element": "formatDialog", "modal": true}}
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
AXScrollArea #insertBody offscreen 0,55,1000,100
  AXButton 'Pictures' #pictures 10,60,40,20
AXWindow 'Fill' /AXUnknown #fillMenu offscreen 50,105,200,100
  AXMenuItem 'Down' #down 52,110,150,20
AXPopover #editingPopover offscreen 100,140,200,100
  AXButton 'Sort' #sort 105,145,50,20
AXWindow 'Format Cells' /AXDialog #formatDialog offscreen 200,200,400,300
  AXButton 'OK' #ok closes 500,450,60,20
)";

// Fixture that builds the app in SetUp, so a null result stops the test there before any body uses
// it.
class RealisticOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    app = simulatedOffice(window, clock);
    ASSERT_TRUE(app);
  }
  std::optional<AccessibilityError> perform(const std::string& id, std::string_view action) {
    return app->element(id).node().perform(action);
  }

  desktop::ManualClock clock;
  std::shared_ptr<desktop::SimulatedApplication> app;
};

// After a click closes the Fill menu and a press reopens it, the old reference to Down fails every
// read and action and no longer equals the new element. Leaving the Home tab and coming back draws
// the Home body anew in the same way.
TEST_F(RealisticOffice, AReopenedMenuAndARedrawnTabBodyAreNewElements) {
  ASSERT_FALSE(perform("fill", "AXPress"));
  const Element kept = app->element("down");
  ASSERT_TRUE(attribute<std::string>(kept, ax::title));
  // A click closes open menus, as the test below checks, so the press after it opens the menu
  // again.
  app->click();
  ASSERT_FALSE(perform("fill", "AXPress"));

  EXPECT_FALSE(attribute<std::string>(kept, ax::title)) << "a reference from before fails";
  EXPECT_FALSE(performAction(kept, ax::press));
  EXPECT_FALSE(kept == app->element("down"));
  EXPECT_EQ(attribute<std::string>(app->element("down"), ax::title), "Down");

  const Element body = app->element("homeBody");
  ASSERT_FALSE(perform("insert", "AXPress"));
  clock.advance(300ms);
  ASSERT_FALSE(perform("home", "AXPress"));
  EXPECT_FALSE(attribute<std::string>(body, ax::role)) << "the Home body was drawn anew";
  EXPECT_EQ(attribute<std::string>(app->element("homeBody"), ax::role), "AXScrollArea");
}

// At 200 ms of the 300 ms delay, Home still reads 1 and Insert 0. The values swap only once the
// Insert body is drawn.
TEST_F(RealisticOffice, TheOldTabReadsAsSelectedUntilTheNewBodyIsDrawn) {
  ASSERT_FALSE(perform("insert", "AXPress"));
  clock.advance(200ms);
  EXPECT_EQ(attribute<std::int64_t>(app->element("home"), ax::value), 1);
  EXPECT_EQ(attribute<std::int64_t>(app->element("insert"), ax::value), 0);
  EXPECT_FALSE(app->isOnScreen("insertBody"));
  clock.advance(100ms);
  EXPECT_EQ(attribute<std::int64_t>(app->element("home"), ax::value), 0);
  EXPECT_EQ(attribute<std::int64_t>(app->element("insert"), ax::value), 1);
}

TEST_F(RealisticOffice, AClickOrAnotherApplicationInFrontClosesMenusAndPopoversNotDialogs) {
  // Both ways of leaving are run against the same app, one after the other.
  for (const auto& [what, leave] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"click", [&] { app->click(); }}, {"deactivate", [&] { app->deactivate(); }}}) {
    ASSERT_TRUE(app->open("formatDialog"));
    ASSERT_TRUE(app->open("fillMenu"));
    ASSERT_TRUE(app->open("editingPopover"));
    leave();
    EXPECT_FALSE(app->isOnScreen("fillMenu")) << what;
    EXPECT_FALSE(app->isOnScreen("editingPopover")) << what;
    EXPECT_TRUE(app->isOnScreen("formatDialog")) << what;
    // Closing the dialog with OK makes the next pass start with nothing open.
    ASSERT_FALSE(perform("ok", "AXPress"));
    EXPECT_FALSE(app->isOnScreen("formatDialog")) << what;
  }
}

// Escape acts on the element that has the keyboard. With the grid focused the menu stays, and with
// its Down item focused the menu closes.
TEST_F(RealisticOffice, EscapeGoesWhereTheKeyboardIs) {
  ASSERT_FALSE(perform("fill", "AXPress"));
  ASSERT_TRUE(app->focus("grid"));  // the keyboard went back to the document
  app->receiveKey(53, true);
  EXPECT_TRUE(app->isOnScreen("fillMenu")) << "the Escape went to the document";

  ASSERT_TRUE(app->focus("down"));
  app->receiveKey(53, true);
  EXPECT_FALSE(app->isOnScreen("fillMenu"));
}

TEST_F(RealisticOffice, APopoverTakesTheKeyboardAndClosesWhenTheKeyboardLeaves) {
  ASSERT_FALSE(perform("editing", "AXPress"));
  EXPECT_EQ(app->focusedElement(), "#editingPopover");
  // Moving focus to the grid reports no error and closes the popover, because the keyboard has
  // left it.
  ASSERT_FALSE(app->element("grid").node().setAttribute(ax::focused, true));
  EXPECT_FALSE(app->isOnScreen("editingPopover"));
  EXPECT_EQ(app->focusedElement(), "#grid");
}

// The app stays silent for 3 s while each call may wait 2 s. The first read fails after sleeping 2
// s and the second still fails; only the third gets an answer.
TEST_F(RealisticOffice, AnApplicationSilentForAWhileFailsEachCallAfterItsTimeOutThenAnswers) {
  app->stopAnswering(3s);
  const Element ribbon = app->element("ribbon", Seconds{2.0});
  EXPECT_FALSE(attribute<std::string>(ribbon, ax::role));
  EXPECT_EQ(clock.totalSlept(), 2s) << "the call ran into its time-out";
  EXPECT_FALSE(attribute<std::string>(ribbon, ax::role));
  EXPECT_EQ(attribute<std::string>(ribbon, ax::role), "AXTabGroup") << "answers again after 3 s";
}

// The delay applies only to menu items, so reading the Fill button sleeps nothing and reading Down
// sleeps 40 ms.
TEST_F(RealisticOffice, CallsOnOneKindOfElementCanBeSlow) {
  app->setCallDelay("AXMenuItem", 40ms);
  ASSERT_TRUE(app->open("fillMenu"));
  // Opening the menu is excluded, so only the sleeps of the two reads below are counted.
  clock.clearSleeps();
  EXPECT_TRUE(attribute<std::string>(app->element("fill"), ax::title));
  EXPECT_EQ(clock.totalSlept(), 0ms);
  EXPECT_TRUE(attribute<std::string>(app->element("down"), ax::title));
  EXPECT_EQ(clock.totalSlept(), 40ms);
}

// With a 2 s time-out, the press that opens a modal dialog fails with cannotComplete, yet the
// dialog stays open.
TEST_F(RealisticOffice, APressThatOpensAModalDialogRunsIntoItsTimeOutWhileTheDialogStays) {
  const Element button = app->element("formatCells", Seconds{2.0});
  EXPECT_EQ(button.node().perform(ax::press), AccessibilityError::cannotComplete);
  EXPECT_TRUE(app->isOnScreen("formatDialog"));
  // The manual clock reads at least 2 s past the epoch, which covers the time-out the press slept
  // through.
  EXPECT_GE(clock.now() - std::chrono::system_clock::time_point{}, 2s);
}

// On a real thread and the real clock: the press returns only once the dialog has closed.
TEST(RealisticOfficeThreads, APressThatOpensAModalDialogReturnsWhenTheDialogCloses) {
  desktop::SystemClock clock;
  auto app = simulatedOffice(window, clock);
  ASSERT_TRUE(app);
  // Atomic because the main thread reads it while the pressing thread writes it. error is read
  // only after join.
  std::atomic<bool> returned = false;
  // Starts as a failure, so the check after join proves the press itself stored nullopt.
  std::optional<AccessibilityError> error = AccessibilityError::failure;
  std::thread presser([&] {
    error = app->element("formatCells").node().perform(ax::press);
    returned = true;
  });
  // Polls until the press has put the dialog on screen.
  while (!app->isOnScreen("formatDialog")) {
    std::this_thread::sleep_for(1ms);
  }
  // Gives a press that did not block 50 ms to return before the check.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned) << "the press waits while the dialog is open";
  // Escape key down closes the modal dialog, which releases the blocked press so the thread can be
  // joined.
  app->receiveKey(53, true);
  presser.join();
  EXPECT_FALSE(error);
  EXPECT_FALSE(app->isOnScreen("formatDialog"));
}

}  // namespace
}  // namespace velmora
