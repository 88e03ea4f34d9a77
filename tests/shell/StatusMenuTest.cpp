/*
 * Checks the status-bar item the delegate builds at launch: the menu contents, the button's look
 * and the actions each menu item triggers. desk.menu() renders the menu as text, one line per
 * item, a check mark or two spaces in front and markers for bold and greyed entries, so whole
 * menus are compared as strings. The menu depends on the Accessibility permission, which the
 * harness polls over simulated time. An unchanged permission keeps the same menu object, while a
 * change rebuilds it. Updater state, key equivalents, sharing and reopening are driven through the
 * same harness.
 */
#include <gtest/gtest.h>

#include "desktop/HeadlessAlert.h"
#include "desktop/ViewSearch.h"
#include "shell/AppDelegate.h"
#include "shell/Config.h"
#include "shell/MenuBarIcon.h"
#include "shell/Share.h"
#include "support/AppHarness.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;

// Shown in place of the letters switch while Accessibility is off: a bold heading, a greyed
// explanation, two actions and a separator.
const std::string permissionBlock =
    "  Velmora cannot work until Accessibility is on  (bold)\n"
    "  It needs the permission to draw the letters on the ribbon  (greyed)\n"
    "  Open Accessibility Settings…\n"
    "  Already On? How to Fix It…\n"
    "  ----\n";
const std::string lettersOn =
    "✓ Letters on the ribbon\n"
    "  ----\n";
const std::string lettersOff =
    "  Letters on the ribbon\n"
    "  ----\n";
// The part of the menu that is the same whatever the permission.
const std::string tail =
    "  Check for Updates…\n"
    "  Send Feedback…\n"
    "  Share Velmora…\n"
    "  Settings…  ⌘,\n"
    "  ----\n"
    "  Quit Velmora  ⌘Q\n";

TEST(StatusMenuTest, PermissionOffShowsThePermissionBlockAndTheStruckLook) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  desk.launch();
  EXPECT_EQ(desk.menu(), permissionBlock + tail);
  EXPECT_EQ(desk.button().image(), menuBarIconOff());
  // While the permission is off the button also carries a text title beside the off icon; with it
  // on, the title is empty.
  EXPECT_EQ(desk.button().title(), "\u26A0\uFE0F");
  EXPECT_EQ(desk.button().toolTip(),
            "Velmora cannot work until the Accessibility permission is on");

  // The heading has an empty plain title and is drawn through its attributed title, bold with a
  // positive point size, yet still opens the permission help.
  const MenuItem& heading = desk.statusItem().menu()->items.front();
  EXPECT_EQ(heading.title, "");
  ASSERT_TRUE(heading.attributedTitle);
  EXPECT_TRUE(heading.attributedTitle->isBold);
  EXPECT_GT(heading.attributedTitle->pointSize, 0);
  EXPECT_EQ(heading.action, "showPermissionHelp");
}

TEST(StatusMenuTest, PermissionOnShowsTheLettersSwitchAndTheNormalLook) {
  AppHarness desk;
  desk.launch();
  EXPECT_EQ(desk.menu(), lettersOn + tail);
  EXPECT_EQ(desk.button().image(), menuBarIcon());
  EXPECT_EQ(desk.button().title(), "");
  EXPECT_EQ(desk.button().toolTip(), "Velmora");
}

TEST(StatusMenuTest, ItemsGoToTheirTargets) {
  AppHarness desk;
  desk.launch();
  const auto& items = desk.statusItem().menu()->items;
  std::vector<std::string> actions;
  for (const MenuItem& item : items) {
    // Separators become "-"; every other item becomes action@target, and the quit item has an
    // empty target.
    actions.push_back(item.isSeparator ? "-" : item.action + "@" + item.target);
  }
  EXPECT_EQ(actions,
            (std::vector<std::string>{"switchLetters@AppDelegate", "-", "checkForUpdates@Updater",
                                      "sendFeedback@AppDelegate", "share@AppDelegate",
                                      "showSettings@AppDelegate", "-", "terminate:@"}));
}

TEST(StatusMenuTest, PermissionFollowedBothWaysWithinASecond) {
  AppHarness desk;
  AppDelegate& delegate = desk.launch();
  desk.accessibility.trusted = false;
  // One simulated second is enough for the poll to notice the change in either direction.
  desk.passTime(1s);
  EXPECT_FALSE(delegate.isListening);
  EXPECT_FALSE(delegate.controller.isListening());
  // While the permission is off the option watch runs; once it is back on, the watch stops and
  // listening resumes.
  EXPECT_TRUE(delegate.optionWatch.isStarted());
  EXPECT_EQ(desk.menu(), permissionBlock + tail);
  EXPECT_EQ(desk.button().image(), menuBarIconOff());

  desk.accessibility.trusted = true;
  desk.passTime(1s);
  EXPECT_TRUE(delegate.isListening);
  EXPECT_FALSE(delegate.optionWatch.isStarted());
  EXPECT_EQ(desk.menu(), lettersOn + tail);
}

TEST(StatusMenuTest, UnchangedPermissionDoesNotRebuildTheMenu) {
  AppHarness desk;
  desk.launch();
  const auto menu = desk.statusItem().menu();
  desk.passTime(5s);
  // Compares the menu pointer, not its text: unchanged permission keeps the very same menu object.
  EXPECT_EQ(desk.statusItem().menu(), menu);
}

TEST(StatusMenuTest, LettersSwitchFlipsOnlyItsCheckMark) {
  AppHarness desk;
  AppDelegate& delegate = desk.launch();
  desk.statusItem().openMenu();
  ASSERT_TRUE(desk.statusItem().choose("Letters on the ribbon"));
  // Only the check mark and the controller's state change; the icon and tooltip stay normal.
  EXPECT_FALSE(delegate.controller.isOn);
  EXPECT_EQ(desk.menu(), lettersOff + tail);
  EXPECT_EQ(desk.button().image(), menuBarIcon());
  EXPECT_EQ(desk.button().toolTip(), "Velmora");
  desk.statusItem().openMenu();
  desk.statusItem().choose("Letters on the ribbon");
  EXPECT_TRUE(delegate.controller.isOn);
  EXPECT_EQ(desk.menu(), lettersOn + tail);
}

TEST(StatusMenuTest, WaitingUpdateOffersItsVersionAndStillChecks) {
  AppHarness desk;
  desk.launch();
  desk.updater.waitingVersion = "2.3.1";
  desk.updater.onChange();
  // With the permission on, index 2 is the item after the letters switch and its separator.
  EXPECT_EQ(desk.statusItem().menu()->items[2].title, "Install Version 2.3.1…");
  desk.statusItem().openMenu();
  ASSERT_TRUE(desk.statusItem().choose("Install Version 2.3.1…"));
  // Choosing the install item still counts as one update check.
  EXPECT_EQ(desk.updates.checks, 1);
  desk.updater.waitingVersion.reset();
  desk.updater.onChange();
  EXPECT_EQ(desk.statusItem().menu()->items[2].title, "Check for Updates…");
}

TEST(StatusMenuTest, KeyEquivalentsWhileTheMenuIsOpen) {
  AppHarness desk;
  desk.launch();
  // A key equivalent does nothing while the menu is closed.
  EXPECT_FALSE(desk.statusItem().pressKeyEquivalent(","));  // closed: nothing
  desk.statusItem().openMenu();
  ASSERT_TRUE(desk.statusItem().pressKeyEquivalent(","));
  const Window& settings = desk.delegate().settingsWindow.window();
  EXPECT_TRUE(settings.isVisible());
  EXPECT_TRUE(settings.isKeyWindow());
  EXPECT_EQ(settings.title(), "General");
  // Triggering an item through its key equivalent closes the menu.
  EXPECT_FALSE(desk.statusItem().isMenuOpen());
  desk.statusItem().openMenu();
  ASSERT_TRUE(desk.statusItem().pressKeyEquivalent("q"));
  // An ordinary quit on the first day: the quit path asks its question first.
  desk.settle();
  EXPECT_TRUE(desk.application.awaitsReply());
  desktop::HeadlessAlert* question = desk.windows.runningAlert();
  ASSERT_NE(question, nullptr);
  // Answered, so that the quit under way ends with the test.
  Button* quit = desktop::findButton(*question->window()->contentView(), "Quit");
  ASSERT_NE(quit, nullptr);
  quit->performClick();
  desk.settle();
}

TEST(StatusMenuTest, MenuActions) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  desk.launch();
  auto choose = [&desk](const std::string& title) {
    desk.statusItem().openMenu();
    return desk.statusItem().choose(title);
  };
  // The greyed explanation cannot be chosen, so choose() returns false.
  EXPECT_FALSE(choose("It needs the permission to draw the letters on the ribbon"));
  ASSERT_TRUE(choose("Open Accessibility Settings…"));
  EXPECT_EQ(desk.workspace.opened(),
            std::vector<std::string>{WelcomeWindow::accessibilitySettings()});
  for (const char* help :
       {"Velmora cannot work until Accessibility is on", "Already On? How to Fix It…"}) {
    // The welcome window is closed before each choice so the next show is the one under test.
    desk.delegate().welcome.closeWindow();
    ASSERT_TRUE(choose(help));
    EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::permissionMissing) << help;
  }
  ASSERT_TRUE(choose("Send Feedback…"));
  // The form opens as ordinary feedback, with the keyboard.
  const FeedbackWindow* form = desk.feedbackWindow.made();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->window().isKeyWindow());
  EXPECT_FALSE(form->isAboutAProblem());
  // The message field holds the keyboard as soon as the form opens.
  EXPECT_EQ(form->window().firstResponder(), &form->message());
  ASSERT_TRUE(choose("Share Velmora…"));
  ASSERT_EQ(desk.sharing.shown.size(), 1u);
  EXPECT_EQ(desk.sharing.shown[0],
            (std::vector<SharedItem>{{SharedItem::Kind::text,
                                      "Velmora brings the Windows Alt-key shortcuts to Excel, "
                                      "Word and PowerPoint on the Mac."},
                                     {SharedItem::Kind::address, Share::link()}}));
  // Sharing activates the application exactly once.
  EXPECT_EQ(desk.application.activations(), 1);
}

TEST(StatusMenuTest, ShareLinkIsTheSiteWithItsReference) {
  EXPECT_EQ(Share::link(), Config::site() + "/?ref=share");
}

TEST(StatusMenuTest, ItemWithoutButtonGetsAMenuButNoLookAndCannotShare) {
  AppHarness desk;
  desk.statusBar.setMakesButtons(false);
  desk.launch();
  ASSERT_TRUE(desk.statusItem().menu());
  desk.delegate().share();
  // With no button there is nothing to share from, so nothing is shown and the application is not
  // activated.
  EXPECT_TRUE(desk.sharing.shown.empty());
  EXPECT_EQ(desk.application.activations(), 0);
}

TEST(StatusMenuTest, ReopenShowsWhatThePermissionCallsFor) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  AppDelegate& delegate = desk.launch();
  delegate.welcome.closeWindow();
  // Reopen returns false after showing the welcome window, since the permission is still missing.
  EXPECT_FALSE(delegate.applicationShouldHandleReopen(false));
  EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::permissionMissing);
  desk.accessibility.trusted = true;
  desk.passTime(1s);
  // Granting the permission alone does not show settings; only the reopen that follows does, on
  // the General tab.
  EXPECT_FALSE(delegate.settingsWindow.window().isVisible());
  EXPECT_FALSE(delegate.applicationShouldHandleReopen(true));
  const Window& settings = delegate.settingsWindow.window();
  EXPECT_TRUE(settings.isVisible());
  EXPECT_TRUE(settings.isKeyWindow());
  EXPECT_EQ(settings.title(), "General");
  EXPECT_EQ(delegate.settingsWindow.tabs().tabs().selectedTabViewItemIndex(), 0u);
}

}  // namespace
}  // namespace velmora
