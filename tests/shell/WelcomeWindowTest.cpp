/*
 * Tests WelcomeWindow on the AppHarness desk. Each of its four contents is shown and checked for
 * heading, body text, visible controls, keyboard focus, what Return does, layout and placement on
 * screen. The window belongs to the delegate that make() builds without launching, so a test that
 * never calls launch has nothing else on screen. show() maps each Content to the call that brings
 * it up. The ready content needs welcomeDue set first, because permissionCameOn() greets only when
 * the greeting is due or the permission text is already showing.
 */
#include "shell/WelcomeWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/Config.h"
#include "support/AppHarness.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using Content = WelcomeWindow::Content;

// Expected body of the permission-missing content, two paragraphs split by a blank line and
// compared whole.
const char* const permissionText =
    "Velmora draws the letters on the ribbon of Excel, Word and PowerPoint and presses what you "
    "type, which macOS allows only with this permission. Under Privacy & Security, Accessibility, "
    "switch on Velmora; this window then says how to start.\n\n"
    "Already switched on there? macOS can lose track of it, as after an update. Switch Velmora "
    "off and on again. If that does not help, select it, remove it with the \xE2\x88\x92 button, "
    "click Ask macOS Again here, and switch it on.";

// Expected body of the not-working-yet content, three paragraphs split by blank lines.
const char* const helpText =
    "Tap \xE2\x8C\xA5 by itself while Excel, Word or PowerPoint is in front: press it and let go "
    "with no other key. Letters appear over the ribbon tabs, as above. Type the letter of a tab, "
    "then of a command: H, then 1, makes the selection bold.\n\n"
    "While a cell or a text box is being edited, \xE2\x8C\xA5 with a letter types accents "
    "instead: tap \xE2\x8C\xA5 by itself. A greyed-out command has no letter.\n\n"
    "Still nothing? The troubleshooting page goes through what to check. Or write to us and say "
    "what happens: with your e-mail address, we can write back and help.";

// The welcome window of a delegate that is made but not launched, on a desk with one screen and
// Excel in front.
class WelcomeWindowTest : public ::testing::Test {
 protected:
  // Binds the window system to the harness's single screen, 1440 wide, which gives the centring
  // test its midpoint of 720.
  WelcomeWindowTest() { desk_.windows.setScreens(&desk_.screens); }

  // make() builds the delegate once and hands back that same one, so every call reaches the same
  // window.
  WelcomeWindow& welcome() { return desk_.make().welcome; }
  bool hasKeyboard() {
    // The window has the keyboard only when the app is active and this window is key; neither
    // condition is enough alone.
    return desk_.windows.isActive() && desk_.windows.keyWindow() == &welcome().window();
  }
  // The titles of the buttons and links that show, left to right.
  std::vector<std::string> shownButtons() {
    std::vector<std::string> titles;
    // A fixed left-to-right order of the six controls. A control counts as shown when neither it
    // nor any view above it is hidden.
    for (Button* button : {&welcome().sequences(), &welcome().askAgain(), &welcome().openSettings(),
                           &welcome().troubleshooting(), &welcome().writeIn(), &welcome().done()}) {
      if (!button->isHiddenOrHasHiddenAncestor()) {
        titles.push_back(button->title());
      }
    }
    return titles;
  }
  void show(Content content) {
    switch (content) {
      case Content::permissionMissing:
        welcome().showPermissionMissing();
        break;
      case Content::ready:
        // Without welcomeDue set to true, permissionCameOn() would leave a closed window closed.
        desk_.defaults.set("welcomeDue", PropertyValue{true});
        welcome().permissionCameOn();
        break;
      case Content::itWorks:
        welcome().sequenceWorked(OfficeApp::excel);
        break;
      case Content::notWorkingYet:
        welcome().showNotWorkingYet();
        break;
    }
  }

  AppHarness desk_;
};

TEST_F(WelcomeWindowTest, IsBuiltHiddenWithEmptyTexts) {
  WelcomeWindow& window = welcome();
  EXPECT_FALSE(window.window().isVisible());
  EXPECT_FALSE(window.content());
  EXPECT_EQ(window.window().title(), "Velmora");
  auto* headless = dynamic_cast<desktop::HeadlessWindow*>(&window.window());
  ASSERT_NE(headless, nullptr);
  // Titled and closable only, so the window has no resize or minimise style.
  EXPECT_EQ(headless->options().style, windowStyle::titled | windowStyle::closable);
  EXPECT_EQ(headless->options().collectionBehavior,
            collectionBehavior::moveToActiveSpace | collectionBehavior::fullScreenAuxiliary);
  EXPECT_EQ(window.heading().text(), "");
  EXPECT_EQ(window.text().text(), "");
  EXPECT_EQ(window.heading().font(), (Font{15, FontWeight::semibold}));
  EXPECT_EQ(window.loginNote().font(), (Font{11, FontWeight::regular}));
  EXPECT_EQ(window.loginNote().textColor(), SystemColor::secondaryLabel);
  EXPECT_EQ(window.sequences().bezelStyle(), BezelStyle::borderless);
  EXPECT_EQ(window.sequences().contentTint(), SystemColor::link);
  EXPECT_EQ(window.openSettings().keyEquivalent(), KeyEquivalent::returnKey);
  EXPECT_EQ(window.done().keyEquivalent(), KeyEquivalent::returnKey);
}

// One row per content. shown lists the visible controls in the order shownButtons() returns them,
// and takesKeyboard says whether showing that content makes the window key in an active app.
struct ContentCase {
  Content content;
  const char* heading;
  std::string text;
  std::vector<std::string> shown;
  bool takesKeyboard;
  // What Return does: the address it opens, or none when it closes the window.
  const char* returnOpens;
};

TEST_F(WelcomeWindowTest, EachContentShowsItsTextsAndControls) {
  // With the login item registered, the ready content shows its login note, and the loop checks
  // that only that content does.
  desk_.loginItems.registerMainApp();
  const std::vector<ContentCase> cases = {
      {Content::permissionMissing,
       "Velmora cannot work until Accessibility is on",
       permissionText,
       {"Ask macOS Again", "Open Accessibility Settings\xE2\x80\xA6"},
       true,
       "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"},
      {Content::ready,
       "Velmora is ready",
       "In Excel, Word or PowerPoint, tap \xE2\x8C\xA5 and type H 1 for bold. Esc steps back one "
       "level, and another tap of \xE2\x8C\xA5 cancels.",
       {"See All the Sequences", "Done"},
       true,
       nullptr},
      {Content::itWorks,
       "It works",
       "That was your first Windows shortcut in Excel. Try a second one: tap \xE2\x8C\xA5 and type "
       "H O I to fit the columns to their contents.",
       {"See All the Sequences", "Done"},
       false,
       nullptr},
      {Content::notWorkingYet,
       "Not working yet?",
       helpText,
       {"Troubleshooting Page", "Write to Us\xE2\x80\xA6", "Done"},
       true,
       nullptr},
  };
  for (const ContentCase& given : cases) {
    SCOPED_TRACE(given.heading);
    // Each case starts from an inactive app, so hasKeyboard() tells whether the content activated
    // the app itself; itWorks does not, hence false.
    desk_.windows.resignActive();
    show(given.content);
    WelcomeWindow& window = welcome();
    EXPECT_EQ(window.content(), given.content);
    EXPECT_TRUE(window.window().isVisible());
    EXPECT_EQ(window.heading().text(), given.heading);
    EXPECT_EQ(window.text().text(), given.text);
    EXPECT_EQ(shownButtons(), given.shown);
    EXPECT_FALSE(window.preview().isHidden());
    EXPECT_EQ(!window.loginNote().isHidden(), given.content == Content::ready);
    EXPECT_EQ(hasKeyboard(), given.takesKeyboard);

    auto& headless = dynamic_cast<desktop::HeadlessWindow&>(window.window());
    const std::size_t opened = desk_.workspace.opened().size();
    // Return presses the control whose key equivalent is Return. For permission missing that is
    // Open Settings, which opens the settings address and leaves the window up. For the others it
    // is Done, which closes the window and opens nothing.
    EXPECT_TRUE(headless.pressKey(KeyEquivalent::returnKey));
    if (given.returnOpens) {
      ASSERT_EQ(desk_.workspace.opened().size(), opened + 1);
      EXPECT_EQ(desk_.workspace.opened().back(), given.returnOpens);
      EXPECT_TRUE(window.window().isVisible());
    } else {
      EXPECT_EQ(desk_.workspace.opened().size(), opened);
      EXPECT_FALSE(window.window().isVisible());
    }
    // Leaves the window closed before the next case, whatever Return did.
    window.closeWindow();
  }
}

TEST_F(WelcomeWindowTest, PraiseNamesTheApplicationAndItsSecondShortcut) {
  const std::map<OfficeApp, std::string> praise = {
      {OfficeApp::excel,
       "That was your first Windows shortcut in Excel. Try a second one: tap \xE2\x8C\xA5 and type "
       "H O I to fit the columns to their contents."},
      {OfficeApp::word,
       "That was your first Windows shortcut in Word. Try a second one: tap \xE2\x8C\xA5 and type "
       "H A C to centre the text."},
      {OfficeApp::powerPoint,
       "That was your first Windows shortcut in PowerPoint. Try a second one: tap \xE2\x8C\xA5 and "
       "type H A C to centre the text."},
  };
  // All three calls go to the same window, and each replaces both heading and text, so only the
  // last call's words remain.
  for (const auto& [app, text] : praise) {
    welcome().sequenceWorked(app);
    EXPECT_EQ(welcome().heading().text(), "It works");
    EXPECT_EQ(welcome().text().text(), text);
  }
}

// The rows stand 20 in from the edges at a width of 440; the buttons stand at the right end in
// their order; hidden rows take no room.
TEST_F(WelcomeWindowTest, LaysOutTheRowsAndPutsTheButtonsAtTheRightEnd) {
  welcome().showNotWorkingYet();
  View& content = *welcome().window().contentView();
  // A width of 440 minus 20 on each side leaves 400 for the text. maxY is a top edge here, as
  // coordinates grow upward, so the heading's top is 20 below the content's top.
  EXPECT_DOUBLE_EQ(content.frame().width(), 440);
  EXPECT_DOUBLE_EQ(welcome().window().frame().width(), 440);
  EXPECT_DOUBLE_EQ(welcome().text().frame().width(), 400);
  const Rect heading = welcome().heading().frame();
  EXPECT_DOUBLE_EQ(heading.minX(), 20);
  EXPECT_DOUBLE_EQ(content.frame().height() - heading.maxY(), 20);
  EXPECT_DOUBLE_EQ(welcome().preview().frame().height(), 76);
  // The heading sits above the preview, 12 from its top edge.
  EXPECT_DOUBLE_EQ(heading.minY() - welcome().preview().frame().maxY(), 12);

  // Adds the origin of each superview up to, but not including, the content view. The buttons sit
  // inside intermediate views, so their own frames are relative to those.
  auto inWindow = [&content](const View& view) {
    Rect frame = view.frame();
    for (View* up = view.superview(); up != nullptr && up != &content; up = up->superview()) {
      frame = frame.offsetBy(up->frame().minX(), up->frame().minY());
    }
    return frame;
  };
  const Rect done = inWindow(welcome().done());
  const Rect writeIn = inWindow(welcome().writeIn());
  const Rect troubleshooting = inWindow(welcome().troubleshooting());
  // Done ends at 420, 20 from the right edge. Write to Us and Troubleshooting follow leftward at
  // the stack's standard spacing, and the row stands 20 above the bottom.
  EXPECT_NEAR(done.maxX(), 420, 1e-9);
  EXPECT_NEAR(done.minX() - writeIn.maxX(), StackView::standardSpacing, 1e-9);
  EXPECT_NEAR(writeIn.minX() - troubleshooting.maxX(), StackView::standardSpacing, 1e-9);
  EXPECT_NEAR(done.minY(), 20, 1e-9);

  // Without the login note and with a shorter text, the same window is shorter.
  const double helpHeight = welcome().window().frame().height();
  // The help content is on screen, not the permission text, so the greeting needs welcomeDue to
  // show.
  desk_.defaults.set("welcomeDue", PropertyValue{true});
  welcome().permissionCameOn();
  EXPECT_LT(welcome().window().frame().height(), helpHeight);
  EXPECT_DOUBLE_EQ(welcome().window().frame().width(), 440);
}

TEST_F(WelcomeWindowTest, PermissionCameOnShowsTheGreetingOnlyWhenDueOrOnScreen) {
  // Not due, or never set, and closed: nothing changes.
  for (const std::optional<PropertyValue>& due :
       {std::optional<PropertyValue>{}, std::optional<PropertyValue>{PropertyValue{false}}}) {
    if (due) {
      desk_.defaults.set("welcomeDue", *due);
    }
    welcome().permissionCameOn();
    EXPECT_FALSE(welcome().window().isVisible());
    EXPECT_FALSE(welcome().content());
    EXPECT_EQ(welcome().heading().text(), "");
    EXPECT_EQ(desk_.defaults.object("welcomeDue"), due);
  }

  // Due at the first launch: the greeting comes once, even over a closed window.
  desk_.defaults.set("welcomeDue", PropertyValue{true});
  // Showing the greeting sets welcomeDue to false, so after the window is closed a second
  // permissionCameOn() shows nothing.
  welcome().permissionCameOn();
  EXPECT_EQ(welcome().content(), Content::ready);
  EXPECT_TRUE(hasKeyboard());
  EXPECT_EQ(desk_.defaults.boolean("welcomeDue"), false);
  welcome().closeWindow();
  welcome().permissionCameOn();
  EXPECT_FALSE(welcome().window().isVisible());

  // Not due, with the permission text on screen: it turns into the greeting.
  welcome().showPermissionMissing();
  welcome().permissionCameOn();
  EXPECT_EQ(welcome().content(), Content::ready);
  EXPECT_EQ(welcome().heading().text(), "Velmora is ready");
  EXPECT_TRUE(welcome().window().isVisible());
  EXPECT_EQ(desk_.defaults.boolean("welcomeDue"), false);
}

TEST_F(WelcomeWindowTest, ItWorksComesUpOverExcelWhichKeepsTheKeyboard) {
  desk_.accessibility.trusted = true;
  // With trust granted, launch() greets the user and starts listening. The test closes the
  // greeting and makes the app inactive before the praise comes up.
  desk_.launch();
  ASSERT_TRUE(desk_.delegate().isListening);
  // The first launch greeted; the user closed the greeting and went back to Excel.
  welcome().closeWindow();
  desk_.windows.resignActive();
  welcome().sequenceWorked(OfficeApp::excel);
  EXPECT_TRUE(welcome().window().isVisible());
  // The praise shows without activating the app or taking the key window, so the Office process
  // stays frontmost.
  EXPECT_FALSE(desk_.windows.isActive());
  EXPECT_EQ(desk_.windows.keyWindow(), nullptr);
  ASSERT_TRUE(desk_.workspace.frontmostApplication());
  EXPECT_EQ(desk_.workspace.frontmostApplication()->pid, AppHarness::excel);
  desk_.input.type("k");
  // Runs the session queue and the main loop until both are empty, so the typed key has been
  // delivered before the check.
  desk_.settle();
  EXPECT_EQ(desk_.keysAndClicks(AppHarness::excel), std::vector<std::string>{"k"});
}

TEST_F(WelcomeWindowTest, LoginNoteShowsOnlyWhileTheLoginItemIsEnabled) {
  // Of the three login-item states, only a registration that needs no approval counts as enabled
  // and shows the note.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"not registered", false}, {"awaiting approval", false}, {"enabled", true}};
  for (const auto& [status, shows] : cases) {
    SCOPED_TRACE(status);
    // Each case starts unregistered, so the previous case's registration does not carry over.
    desk_.loginItems.unregisterMainApp();
    // Approval is required before registering, so the registration in the second case stays
    // awaiting approval.
    desk_.loginItems.setRequiresApproval(std::string(status) == "awaiting approval");
    if (std::string(status) != "not registered") {
      desk_.loginItems.registerMainApp();
    }
    // Set again in each case, because showing the greeting clears it.
    desk_.defaults.set("welcomeDue", PropertyValue{true});
    welcome().permissionCameOn();
    EXPECT_EQ(!welcome().loginNote().isHidden(), shows);
    // Any other content hides it, whatever the status.
    welcome().showNotWorkingYet();
    EXPECT_TRUE(welcome().loginNote().isHidden());
  }
}

TEST_F(WelcomeWindowTest, ANewContentKeepsThePlaceAndResizes) {
  welcome().showPermissionMissing();
  Window& window = welcome().window();
  const Rect centred = window.frame();
  // Centred on the 1440-wide screen; the 0.5 tolerance allows for rounding of the origin.
  EXPECT_NEAR(centred.midX(), 720, 0.5);
  window.setFrame(centred.offsetBy(-300, 100), false);
  const Rect moved = window.frame();

  welcome().sequenceWorked(OfficeApp::word);
  // A new content keeps the left edge and the top edge where the user moved them, and only the
  // height changes, downward.
  EXPECT_DOUBLE_EQ(window.frame().minX(), moved.minX());
  EXPECT_DOUBLE_EQ(window.frame().maxY(), moved.maxY());
  EXPECT_NE(window.frame().height(), moved.height());

  // Closed, the next content is centred again.
  welcome().closeWindow();
  welcome().showNotWorkingYet();
  // Once the window has been closed, the next content is placed at the centre again and not where
  // it last stood.
  EXPECT_NEAR(window.frame().midX(), 720, 0.5);
}

TEST_F(WelcomeWindowTest, TheButtonsOpenTheirPagesAndTheForm) {
  welcome().showNotWorkingYet();
  welcome().troubleshooting().performClick();
  EXPECT_TRUE(welcome().window().isVisible());

  // "Write to Us…" closes the window before the form opens, as a problem report.
  std::vector<std::pair<bool, bool>> formOpened;  // about a problem, welcome window on screen
  // A window of its own, built with a callback that records whether the form is about a problem
  // and whether this window was still visible at the call. The expected {true, false} shows the
  // window closes before the form opens.
  WelcomeWindow own({desk_.windows, desk_.defaults, desk_.loginItems, desk_.workspace,
                     desk_.accessibility, [&](bool aboutAProblem) {
                       formOpened.emplace_back(aboutAProblem, own.window().isVisible());
                     }});
  own.showNotWorkingYet();
  own.writeIn().performClick();
  EXPECT_FALSE(own.window().isVisible());
  EXPECT_EQ(formOpened, (std::vector<std::pair<bool, bool>>{{true, false}}));

  welcome().showPermissionMissing();
  const int prompts = desk_.accessibility.prompts;
  welcome().askAgain().performClick();
  // Ask macOS Again counts one more accessibility prompt. Open Settings then opens the settings
  // address and keeps the permission content.
  EXPECT_EQ(desk_.accessibility.prompts, prompts + 1);
  welcome().openSettings().performClick();
  EXPECT_EQ(welcome().content(), Content::permissionMissing);

  welcome().sequenceWorked(OfficeApp::excel);
  // The sequences link opens the shortcuts page and leaves the window up; Done closes it.
  welcome().sequences().performClick();
  EXPECT_TRUE(welcome().window().isVisible());
  welcome().done().performClick();
  EXPECT_FALSE(welcome().window().isVisible());

  // Exactly three addresses, in click order. Write to Us on the test's own window went to its
  // callback, so it opened nothing in the workspace.
  EXPECT_EQ(desk_.workspace.opened(),
            (std::vector<std::string>{Config::site() + "/install-and-troubleshooting",
                                      WelcomeWindow::accessibilitySettings(),
                                      Config::site() + "/shortcuts"}));
  EXPECT_EQ(WelcomeWindow::troubleshootingPage(), Config::site() + "/install-and-troubleshooting");
}

TEST_F(WelcomeWindowTest, WriteToUsOpensTheDelegatesFormAsAProblemReport) {
  welcome().showNotWorkingYet();
  welcome().writeIn().performClick();
  EXPECT_FALSE(welcome().window().isVisible());
  // The delegate's window hands the form to the shared feedback window, and made() returns the
  // form once it has been built.
  const FeedbackWindow* form = desk_.feedbackWindow.made();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->window().isVisible());
  EXPECT_TRUE(form->isAboutAProblem());
}

TEST_F(WelcomeWindowTest, ThePreviewTakesTheLetterSizeOfEachShow) {
  // The letter size is read at each show, so the second show takes small. The preview shows four
  // badges.
  LetterSize::setCurrent(desk_.defaults, LetterSize::large);
  welcome().showPermissionMissing();
  EXPECT_EQ(welcome().preview().badges().measures(), LetterSize(LetterSize::large).measures());
  EXPECT_EQ(welcome().preview().badges().badges().size(), 4u);
  LetterSize::setCurrent(desk_.defaults, LetterSize::small);
  welcome().sequenceWorked(OfficeApp::excel);
  EXPECT_EQ(welcome().preview().badges().measures(), LetterSize(LetterSize::small).measures());
}

}  // namespace
}  // namespace velmora
