/*
 * Builds the welcome window once and shows it again with one of four contents. build() makes the
 * window and its views and stacks them vertically, keeping the stack in layout_ until the first
 * show() puts it into the window. Each public entry point sets the heading and text. show() then
 * records the content, refreshes the ribbon preview with the current letter size, hides the
 * buttons and notes that do not belong to that content, fits the window and brings it forward. The
 * "welcomeDue" default decides whether the permission coming on greets a user whose window is not
 * on screen.
 */
#include "shell/WelcomeWindow.h"

#include "engine/LetterSize.h"
#include "shell/BringForward.h"
#include "shell/Config.h"
#include "shell/StartAtLogin.h"

namespace velmora {

namespace {

constexpr double windowWidth = 440;
constexpr double rowWidth = 400;
constexpr double edge = 20;
// A boolean in the user defaults. permissionCameOn reads it, treating a missing value as false,
// and clears it when it shows the greeting.
constexpr const char* welcomeDueKey = "welcomeDue";

const char* const permissionMissingHeading = "Velmora cannot work until Accessibility is on";
const char* const permissionMissingText =
    "Velmora draws the letters on the ribbon of Excel, Word and PowerPoint and presses what you "
    "type, which macOS allows only with this permission. Under Privacy & Security, Accessibility, "
    "switch on Velmora; this window then says how to start.\n\n"
    "Already switched on there? macOS can lose track of it, as after an update. Switch Velmora "
    "off and on again. If that does not help, select it, remove it with the \u2212 button, click "
    "Ask macOS Again here, and switch it on.";

const char* const readyHeading = "Velmora is ready";
const char* const readyText =
    "In Excel, Word or PowerPoint, tap \u2325 and type H 1 for bold. Esc steps back one level, and "
    "another tap of \u2325 cancels.";

const char* const itWorksHeading = "It works";

const char* const notWorkingYetHeading = "Not working yet?";
const char* const notWorkingYetText =
    "Tap \u2325 by itself while Excel, Word or PowerPoint is in front: press it and let go with no "
    "other key. Letters appear over the ribbon tabs, as above. Type the letter of a tab, then of a "
    "command: H, then 1, makes the selection bold.\n\n"
    "While a cell or a text box is being edited, \u2325 with a letter types accents instead: tap "
    "\u2325 by itself. A greyed-out command has no letter.\n\n"
    "Still nothing? The troubleshooting page goes through what to check. Or write to us and say "
    "what happens: with your e-mail address, we can write back and help.";

const char* const loginNoteText =
    "Velmora starts at login, so it is there after a restart. Settings\u2026, General, switches "
    "that off.";

// The praise after the first sequence that worked, with a second shortcut to try there.
std::string praise(OfficeApp app) {
  // Excel gets its own second shortcut; every other application gets the centring one.
  const char* suggestion = app == OfficeApp::excel ? "H O I to fit the columns to their contents"
                                                   : "H A C to centre the text";
  return "That was your first Windows shortcut in " + std::string(appName(app)) +
         ". Try a second one: tap \u2325 and type " + suggestion + ".";
}

}  // namespace

const std::string& WelcomeWindow::accessibilitySettings() {
  static const std::string address =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  return address;
}

const std::string& WelcomeWindow::troubleshootingPage() {
  static const std::string address = Config::site() + "/install-and-troubleshooting";
  return address;
}

WelcomeWindow::WelcomeWindow(Services services) : services_(std::move(services)) {
  build();
}

// The content height of 200 is only a start: show() fits the window to its content each time.
void WelcomeWindow::build() {
  WindowSystem& windows = services_.windows;
  WindowOptions options;
  options.contentRect = {0, 0, windowWidth, 200};
  options.style = windowStyle::titled | windowStyle::closable;
  options.collectionBehavior =
      collectionBehavior::moveToActiveSpace | collectionBehavior::fullScreenAuxiliary;
  options.backgroundColor = SystemColor::windowBackground;
  window_ = windows.makeWindow(options);
  window_->setTitle("Velmora");

  heading_ = windows.makeLabel("");
  heading_->setFont(Font{15, FontWeight::semibold});

  text_ = windows.makeWrappingLabel("");
  text_->setFixedWidth(rowWidth);

  preview_ = std::make_shared<RibbonPreviewView>(windows);

  sequences_ = makeButton("See All the Sequences", &WelcomeWindow::openSequences);
  sequences_->setBezelStyle(BezelStyle::borderless);
  sequences_->setContentTint(SystemColor::link);

  loginNote_ = windows.makeWrappingLabel(loginNoteText);
  loginNote_->setFont(Font{11, FontWeight::regular});
  loginNote_->setTextColor(SystemColor::secondaryLabel);
  loginNote_->setFixedWidth(rowWidth);

  auto textAndLink = windows.makeStackView(StackOrientation::vertical);
  textAndLink->setAlignment(StackAlignment::leading);
  textAndLink->setSpacing(4);
  textAndLink->addArrangedSubview(text_);
  textAndLink->addArrangedSubview(sequences_);

  auto content = windows.makeStackView(StackOrientation::vertical);
  content->setAlignment(StackAlignment::leading);
  content->setSpacing(12);
  content->setEdgeInsets({edge, edge, edge, edge});
  content->setFixedWidth(windowWidth);
  content->addArrangedSubview(heading_);
  content->addArrangedSubview(preview_);
  content->addArrangedSubview(textAndLink);
  content->addArrangedSubview(loginNote_);
  content->addArrangedSubview(buttonRow());
  // Attached, and so laid out, when the window first shows.
  layout_ = content;
}

// The action captures this, so a button must not outlive the WelcomeWindow that made it.
std::shared_ptr<Button> WelcomeWindow::makeButton(std::string title,
                                                  void (WelcomeWindow::*action)()) {
  auto button = services_.windows.makeButton(ButtonKind::push, std::move(title));
  button->setAction([this, action] { (this->*action)(); });
  return button;
}

std::shared_ptr<StackView> WelcomeWindow::buttonRow() {
  // Open Accessibility Settings and Done both take Return. show() hides Done exactly when it shows
  // Open Accessibility Settings, so exactly one of them is visible and Return has one target.
  askAgain_ = makeButton("Ask macOS Again", &WelcomeWindow::askMacOSAgain);
  openSettings_ =
      makeButton("Open Accessibility Settings\u2026", &WelcomeWindow::openAccessibilitySettings);
  openSettings_->setKeyEquivalent(KeyEquivalent::returnKey);
  troubleshooting_ = makeButton("Troubleshooting Page", &WelcomeWindow::openTroubleshooting);
  writeIn_ = makeButton("Write to Us\u2026", &WelcomeWindow::writeToUs);
  done_ = makeButton("Done", &WelcomeWindow::closeWindow);
  done_->setKeyEquivalent(KeyEquivalent::returnKey);

  auto row = services_.windows.makeStackView(StackOrientation::horizontal);
  row->setSpacing(StackView::standardSpacing);
  row->setFixedWidth(rowWidth);
  // A stretching empty view comes first, so the visible buttons gather at the end of the row.
  auto spare = std::make_shared<View>();
  spare->setStretches(true);
  row->addArrangedSubview(spare);
  for (const auto& button : {askAgain_, openSettings_, troubleshooting_, writeIn_, done_}) {
    row->addArrangedSubview(button);
  }
  return row;
}

void WelcomeWindow::showPermissionMissing() {
  setTexts(permissionMissingHeading, permissionMissingText);
  show(Content::permissionMissing, true);
}

void WelcomeWindow::permissionCameOn() {
  const bool due = services_.defaults.boolean(welcomeDueKey).value_or(false);
  if (!due && !window_->isVisible()) {
    return;
  }
  // Clearing the flag means that, once the greeting has been shown, a later call with the window
  // off screen does nothing.
  services_.defaults.set(welcomeDueKey, PropertyValue{false});
  setTexts(readyHeading, readyText);
  show(Content::ready, true);
}

void WelcomeWindow::sequenceWorked(OfficeApp app) {
  setTexts(itWorksHeading, praise(app));
  show(Content::itWorks, false);
}

void WelcomeWindow::showNotWorkingYet() {
  setTexts(notWorkingYetHeading, notWorkingYetText);
  show(Content::notWorkingYet, true);
}

void WelcomeWindow::setTexts(std::string heading, std::string text) {
  heading_->setText(std::move(heading));
  text_->setText(std::move(text));
}

void WelcomeWindow::show(Content content, bool takingKeyboard) {
  content_ = content;
  // Read each time, so that a size changed in the settings shows here the next time.
  preview_->show(LetterSize::current(services_.defaults));

  const bool permission = content == Content::permissionMissing;
  const bool help = content == Content::notWorkingYet;
  // Per content: permissionMissing shows Ask macOS Again and Open Accessibility Settings.
  // notWorkingYet shows Troubleshooting Page, Write to Us and Done. ready and itWorks show the
  // sequences link and Done, and the login note appears only with ready while the login item is
  // enabled.
  sequences_->setHidden(content != Content::ready && content != Content::itWorks);
  loginNote_->setHidden(content != Content::ready || !StartAtLogin::isOn(services_.loginItems));
  askAgain_->setHidden(!permission);
  openSettings_->setHidden(!permission);
  troubleshooting_->setHidden(!help);
  writeIn_->setHidden(!help);
  done_->setHidden(permission);

  // Read before the content view is attached, so bringForward can tell a window already showing
  // from one coming up.
  const bool onScreen = window_->isVisible();
  // Attached only once; later shows reuse the same content view.
  if (window_->contentView() == nullptr) {
    window_->setContentView(layout_);
  }
  // Fitting after the hiding lets the window shrink or grow to the rows now visible.
  window_->fitToContent();
  bringForward(*window_, services_.windows, onScreen, takingKeyboard);
}

void WelcomeWindow::openSequences() {
  services_.workspace.open(Config::site() + "/shortcuts");
}

void WelcomeWindow::askMacOSAgain() {
  // Permission following notices what the user then does.
  services_.accessibility.isProcessTrusted(true);
}

void WelcomeWindow::openAccessibilitySettings() {
  services_.workspace.open(accessibilitySettings());
}

void WelcomeWindow::openTroubleshooting() {
  services_.workspace.open(troubleshootingPage());
}

// The window is ordered out before the form opens. With no form callback set, the click only
// closes the window.
void WelcomeWindow::writeToUs() {
  closeWindow();
  if (services_.showFeedbackForm) {
    services_.showFeedbackForm(true);
  }
}

// Ordering out only hides the window, so the views and content_ stay for the next show.
void WelcomeWindow::closeWindow() {
  window_->orderOut();
}

}  // namespace velmora
