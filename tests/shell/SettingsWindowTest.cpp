/*
 * Checks the settings window the application delegate builds: a hidden window with General and
 * About panes in a tab controller, shown with or without taking the keyboard. Each test runs on an
 * AppHarness whose fake defaults, login items, usage, updater and workspace are read back after
 * clicks. The General pane reloads its controls from the stored settings on every show() and
 * writes them back when a control changes. The About pane reads the bundle's version and hands its
 * buttons to the updater, the workspace and the feedback window. Panes load their views lazily, so
 * tests call show() before reading any view.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/HeadlessPopUpButton.h"
#include "desktop/HeadlessTabViewController.h"
#include "desktop/ViewSearch.h"
#include "engine/ControlKeys.h"
#include "shell/AppDelegate.h"
#include "shell/Config.h"
#include "support/AppHarness.h"
#include "support/Printing.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;

// The exact note text under the Start at Login checkbox, one for each state; tests compare the
// note against these after each change.
const std::string kOnNote =
    "On, so that the letters are there after a restart and updates arrive. macOS lists it under "
    "Login Items too.";
const std::string kOffNote = "Off: after a restart, open Velmora from Applications.";

// Compares each edge with a tolerance, for frames that come back after resizing and can differ by
// floating-point error.
void expectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The settings window as the application builds it, on a desk with one screen.
class SettingsWindowTest : public ::testing::Test {
 protected:
  SettingsWindowTest() {
    // A string version is set before anything is shown, so the About pane reads 2.4.1; one test
    // replaces it with a non-string value.
    desk_.bundle.info["CFBundleShortVersionString"] = PropertyValue{std::string("2.4.1")};
    // The window system is given the desk's screens so that centring and framing have a screen to
    // work on.
    desk_.windows.setScreens(&desk_.screens);
  }

  SettingsWindow& settings() { return desk_.delegate().settingsWindow; }
  GeneralPane& general() { return settings().general(); }
  TabViewController& tabs() { return settings().tabs().tabs(); }
  desktop::HeadlessTabViewController& headlessTabs() {
    // The reference dynamic_cast throws std::bad_cast if the harness ever supplies a tab
    // controller that is not the headless one.
    return dynamic_cast<desktop::HeadlessTabViewController&>(tabs());
  }
  View& aboutView() { return *settings().about().view(); }
  desktop::HeadlessPopUpButton& letterSize() {
    return dynamic_cast<desktop::HeadlessPopUpButton&>(*general().letterSize());
  }
  // Start at Login is judged by the login-item entry on disk, not by the checkbox.
  bool entryExists() const { return fs::exists(desk_.loginItems.entry()); }

  AppHarness desk_;
};

TEST_F(SettingsWindowTest, IsBuiltHiddenWithGeneralAndAboutInItsToolbar) {
  const Window& window = settings().window();
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(tabs().tabViewItems().size(), 2u);
  EXPECT_EQ(tabs().tabViewItems()[0].label, "General");
  EXPECT_EQ(tabs().tabViewItems()[1].label, "About");
  EXPECT_EQ(tabs().tabViewItems()[0].image, desk_.windows.systemSymbolImage("gearshape"));
  EXPECT_EQ(tabs().tabViewItems()[1].image, desk_.windows.systemSymbolImage("info.circle"));
  // Guards the two comparisons above from passing merely because the symbol lookup and the item
  // image are both null.
  EXPECT_NE(tabs().tabViewItems()[0].image, nullptr);
  EXPECT_EQ(general().title(), "General");
  EXPECT_EQ(settings().about().title(), "About");
  // No pane's view is built before the window first shows.
  EXPECT_FALSE(general().isViewLoaded());
  EXPECT_FALSE(settings().about().isViewLoaded());
  const auto& options = dynamic_cast<const desktop::HeadlessWindow&>(window).options();
  // Titled and closable only: no resize or minimise button.
  EXPECT_EQ(options.style, windowStyle::titled | windowStyle::closable);
  EXPECT_EQ(options.collectionBehavior,
            collectionBehavior::moveToActiveSpace | collectionBehavior::fullScreenAuxiliary);
}

TEST_F(SettingsWindowTest, FirstShowCentresAndALaterShowKeepsThePlace) {
  settings().show(SettingsWindow::Tab::general, true);
  Window& window = settings().window();
  const Rect first = window.frame();
  // A centre of 720 with width 440 puts the first frame's left edge at 500.
  EXPECT_DOUBLE_EQ(first.midX(), 720);
  EXPECT_EQ(first.width(), 440);
  EXPECT_TRUE(window.isKeyWindow());
  EXPECT_EQ(window.title(), "General");
  EXPECT_TRUE(desk_.windows.isActive());

  // A second show while the window is still open must not re-centre it.
  const Rect moved = first.offsetBy(-300, 120);
  window.setFrame(moved, false);
  settings().show(SettingsWindow::Tab::general, true);
  EXPECT_EQ(window.frame(), moved);

  // Closed, it is centred again the next time.
  window.orderOut();
  settings().show(SettingsWindow::Tab::general, false);
  EXPECT_EQ(window.frame(), first);
}

TEST_F(SettingsWindowTest, WithoutTheKeyboardTheWindowOnlyComesToTheFront) {
  // Passing false puts the window on screen without making it key or activating the application.
  settings().show(SettingsWindow::Tab::about, false);
  EXPECT_TRUE(settings().window().isVisible());
  EXPECT_FALSE(settings().window().isKeyWindow());
  EXPECT_FALSE(desk_.windows.isActive());
  EXPECT_EQ(settings().window().title(), "About");
}

TEST_F(SettingsWindowTest, SwitchingTabsResizesAroundTheTopLeftCorner) {
  settings().show(SettingsWindow::Tab::general, true);
  Window& window = settings().window();
  const Rect generalFrame = window.frame();
  ASSERT_TRUE(headlessTabs().clickItem("About"));
  const Rect about = window.frame();
  // The About frame takes the About view's fitting size; keeping minX and maxY fixed holds the
  // top-left corner in place.
  EXPECT_EQ(about.size, aboutView().constrainedFittingSize());
  EXPECT_LT(about.height(), generalFrame.height());
  EXPECT_EQ(about.minX(), generalFrame.minX());
  EXPECT_NEAR(about.maxY(), generalFrame.maxY(), 1e-9);
  EXPECT_EQ(window.title(), "About");
  ASSERT_TRUE(headlessTabs().clickItem("General"));
  // Switching back restores the General frame, within floating-point error from the two resizes.
  expectNear(window.frame(), generalFrame);
  // The pane fills the window's content.
  EXPECT_EQ(general().view()->frame(), (Rect{0, 0, generalFrame.width(), generalFrame.height()}));
}

TEST_F(SettingsWindowTest, GeneralShowsTheSettingsAsTheyAre) {
  // Settings are written before the first show so the pane's first load has to read them.
  desk_.defaults.set("letterSize", PropertyValue{std::string("small")});
  desk_.defaults.set(std::string(ControlKeys::settingKey), PropertyValue{false});
  desk_.usage->setOn(false);
  settings().show(SettingsWindow::Tab::general, true);
  EXPECT_FALSE(general().startAtLogin()->isOn());
  EXPECT_EQ(general().startAtLoginNote()->text(), kOffNote);
  EXPECT_EQ(letterSize().itemTitles(), (std::vector<std::string>{"Small", "Medium", "Large"}));
  // Index 0 is Small, matching the stored "small".
  EXPECT_EQ(letterSize().indexOfSelectedItem(), 0u);
  EXPECT_EQ(general().letterPreview()->badges().measures(),
            LetterSize(LetterSize::small).measures());
  EXPECT_FALSE(general().controlKeys()->isOn());
  EXPECT_FALSE(general().usageEvents()->isOn());

  // Changed elsewhere (the login item in System Settings, say): the next show tells.
  desk_.loginItems.registerMainApp();
  desk_.defaults.set("letterSize", PropertyValue{std::string("large")});
  settings().show(SettingsWindow::Tab::general, true);
  EXPECT_TRUE(general().startAtLogin()->isOn());
  EXPECT_EQ(general().startAtLoginNote()->text(), kOnNote);
  // The stored "large" is picked up on the later show, index 2, and the preview follows it.
  EXPECT_EQ(letterSize().indexOfSelectedItem(), 2u);
  EXPECT_EQ(general().letterPreview()->badges().measures(),
            LetterSize(LetterSize::large).measures());
}

// Each click changes the entry on disk, the box and the note together.
TEST_F(SettingsWindowTest, TickingStartAtLoginRegistersAndUntickingRemoves) {
  settings().show(SettingsWindow::Tab::general, true);
  general().startAtLogin()->performClick();
  EXPECT_TRUE(entryExists());
  EXPECT_TRUE(general().startAtLogin()->isOn());
  EXPECT_EQ(general().startAtLoginNote()->text(), kOnNote);
  general().startAtLogin()->performClick();
  EXPECT_FALSE(entryExists());
  EXPECT_FALSE(general().startAtLogin()->isOn());
  EXPECT_EQ(general().startAtLoginNote()->text(), kOffNote);
}

TEST_F(SettingsWindowTest, TickingStartAtLoginThatWaitsForApprovalLeavesTheBoxOff) {
  desk_.loginItems.setRequiresApproval(true);
  settings().show(SettingsWindow::Tab::general, true);
  general().startAtLogin()->performClick();
  // The entry is written but status reports approval pending, so the box and note fall back to
  // off.
  EXPECT_TRUE(entryExists());  // asked for, held for the user's approval
  EXPECT_FALSE(general().startAtLogin()->isOn());
  EXPECT_EQ(general().startAtLoginNote()->text(), kOffNote);
}

TEST_F(SettingsWindowTest, ChangingOnlyTheLetterSizeRewritesTheOthersUnchanged) {
  desk_.loginItems.registerMainApp();
  settings().show(SettingsWindow::Tab::general, true);
  // Before the change the control-keys setting is absent, and choosing a size then writes it as
  // true, so the pane writes back every setting with its current value, not just the one that
  // changed.
  ASSERT_FALSE(desk_.defaults.object(ControlKeys::settingKey).has_value());
  ASSERT_TRUE(letterSize().choose("Large"));
  EXPECT_EQ(desk_.defaults.object("letterSize"), PropertyValue{std::string("large")});
  EXPECT_EQ(desk_.defaults.object(ControlKeys::settingKey), PropertyValue{true});
  EXPECT_TRUE(desk_.usage->isOn());
  EXPECT_TRUE(entryExists());
  EXPECT_TRUE(general().startAtLogin()->isOn());
  // 19 is the large badge height, as in the preview tests.
  EXPECT_EQ(general().letterPreview()->badges().badges().front().frame.height(), 19);

  // A size changed here shows in the next render of any preview, the welcome window's too.
  RibbonPreviewView elsewhere{desk_.windows};
  elsewhere.show(LetterSize::current(desk_.defaults));
  EXPECT_EQ(elsewhere.badges().badges().front().frame.height(), 19);
}

TEST_F(SettingsWindowTest, TheTwoSwitchesWriteTheirSettings) {
  settings().show(SettingsWindow::Tab::general, true);
  general().controlKeys()->performClick();
  EXPECT_EQ(desk_.defaults.object(ControlKeys::settingKey), PropertyValue{false});
  // Writing false makes the Windows-style control-key check read false.
  EXPECT_FALSE(ControlKeys::areAsOnWindows(desk_.defaults));
  // One recorded use is seeded so the next click can show that turning usage events off empties
  // the record.
  desk_.usage->setUses({{"2026-12-16", {}}});
  general().usageEvents()->performClick();
  EXPECT_FALSE(desk_.usage->isOn());
  EXPECT_TRUE(desk_.usage->uses().empty());  // switching off clears what was recorded
  EXPECT_FALSE(general().usageEvents()->isOn());
  general().usageEvents()->performClick();
  EXPECT_TRUE(desk_.usage->isOn());
}

TEST_F(SettingsWindowTest, GeneralLaysOutItsEightRowsWithLabelsAlignedOnTheirRight) {
  settings().show(SettingsWindow::Tab::general, true);
  View& pane = *general().view();
  EXPECT_EQ(pane.frame().width(), 440);
  auto* grid = desktop::findView<GridView>(pane);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->numberOfRows(), 8u);
  const std::vector<std::string> labels{
      "Startup:", "", "Letter size:", "Shortcuts:", "", "On the ribbon:", "Privacy:", ""};
  // The first label seen fixes the right edge, and every later label must end there too.
  std::optional<double> rightEdge;
  for (std::size_t row = 0; row < labels.size(); ++row) {
    SCOPED_TRACE(row);
    auto* label = dynamic_cast<Label*>(grid->cell(row, 0));
    if (labels[row].empty()) {
      EXPECT_EQ(label, nullptr);
      continue;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), labels[row]);
    if (rightEdge) {
      EXPECT_DOUBLE_EQ(label->frame().maxX(), *rightEdge);
    }
    rightEdge = label->frame().maxX();
  }
  EXPECT_EQ(grid->cell(0, 1), general().startAtLogin());
  EXPECT_EQ(grid->cell(1, 1), general().startAtLoginNote());
  EXPECT_EQ(grid->cell(3, 1), general().controlKeys());
  EXPECT_EQ(grid->cell(6, 1), general().usageEvents());
  // Rows from the top down; the note under its checkbox stands closer than rows apart.
  for (std::size_t row = 0; row + 1 < labels.size(); ++row) {
    // In these y-up coordinates each row's top stays below the bottom of the row above it.
    EXPECT_GT(grid->cell(row, 1)->frame().minY(), grid->cell(row + 1, 1)->frame().maxY());
  }
  const double underCheckbox =
      general().startAtLogin()->frame().minY() - general().startAtLoginNote()->frame().maxY();
  // The gap between the checkbox and its note must come out at exactly 4 points.
  EXPECT_NEAR(underCheckbox, 10 - 6, 1e-9);
  // The pop-up stands above the preview.
  EXPECT_GT(general().letterSize()->frame().minY(), general().letterPreview()->frame().maxY());
  // The preview keeps its fixed content size inside the grid rather than stretching.
  EXPECT_EQ(general().letterPreview()->frame().size, RibbonPreviewView::contentSize);
}

TEST_F(SettingsWindowTest, AboutShowsTheVersionAndItsButtonsDoTheirWork) {
  settings().show(SettingsWindow::Tab::about, true);
  View& about = aboutView();
  EXPECT_EQ(about.frame().width(), 440);
  bool sawVersion = false;
  for (const auto& view : about.subviews()) {
    // The label is found by its full text, built from the version string set in the fixture.
    if (auto* label = dynamic_cast<Label*>(view.get()); label && label->text() == "Version 2.4.1") {
      sawVersion = true;
      EXPECT_EQ(label->textColor(), SystemColor::secondaryLabel);
    }
  }
  EXPECT_TRUE(sawVersion);

  Button* check = desktop::findButton(about, "Check for Updates…");
  ASSERT_NE(check, nullptr);
  check->performClick();
  // The button goes to the harness updater, whose check count rises by one.
  EXPECT_EQ(desk_.updates.checks, 1);

  Button* site = desktop::findButton(about, "velmora.example");
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->bezelStyle(), BezelStyle::borderless);
  EXPECT_EQ(site->contentTint(), SystemColor::link);
  site->performClick();
  // The link button opens the configured site through the workspace, once.
  EXPECT_EQ(desk_.workspace.opened(), std::vector<std::string>{Config::site()});

  Button* feedback = desktop::findButton(about, "Send Feedback…");
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->contentTint(), SystemColor::link);
  feedback->performClick();
  const FeedbackWindow* form = desk_.feedbackWindow.made();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->window().isVisible());
  // Feedback from About opens as ordinary feedback, not as a report about a problem.
  EXPECT_FALSE(form->isAboutAProblem());
}

TEST_F(SettingsWindowTest, AVersionThatIsNoTextShowsNone) {
  // A boolean in place of the version string: the label keeps its prefix and shows no version
  // after it.
  desk_.bundle.info["CFBundleShortVersionString"] = PropertyValue{true};
  settings().show(SettingsWindow::Tab::about, true);
  bool sawVersion = false;
  for (const auto& view : aboutView().subviews()) {
    if (auto* label = dynamic_cast<Label*>(view.get()); label && label->text() == "Version ") {
      sawVersion = true;
    }
  }
  EXPECT_TRUE(sawVersion);
}

}  // namespace
}  // namespace velmora
