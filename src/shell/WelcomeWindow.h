#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/OfficeApp.h"
#include "platform/Accessibility.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/LoginItems.h"
#include "platform/StackView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "shell/RibbonPreviewView.h"

namespace velmora {

// The one small window that guides a new user: what to do while the Accessibility permission is
// missing, the greeting once it is on, praise after the first command that worked, and help when
// the first day brings nothing. Built once and kept; each operation shows it again with its
// content, and closing only orders it out. Main thread only.
class WelcomeWindow {
 public:
  enum class Content { permissionMissing, ready, itWorks, notWorkingYet };

  struct Services {
    WindowSystem& windows;
    // The standard user defaults: "welcomeDue" and the letter size.
    UserDefaults& defaults;
    const LoginItems& loginItems;
    Workspace& workspace;
    Accessibility& accessibility;
    // Opens the feedback form; true: about a problem.
    std::function<void(bool aboutAProblem)> showFeedbackForm;
  };

  // The system's settings address that opens Privacy & Security, Accessibility.
  static const std::string& accessibilitySettings();
  // The site's page on installing Velmora and on what to check when it does not work.
  static const std::string& troubleshootingPage();

  // Builds the window and its views; shows nothing and lays nothing out.
  explicit WelcomeWindow(Services services);
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  // The permission text, taking the keyboard.
  void showPermissionMissing();
  // The permission came on: the greeting, when it is due since the first launch or the window is
  // on screen (usually with the permission text); otherwise nothing changes.
  void permissionCameOn();
  // Praise for the first sequence that worked, in that application, leaving it the keyboard.
  void sequenceWorked(OfficeApp app);
  // The first-day help, taking the keyboard.
  void showNotWorkingYet();

  // The button actions; none of them changes the content.
  void openSequences();
  void askMacOSAgain();
  void openAccessibilitySettings();
  void openTroubleshooting();
  void writeToUs();
  void closeWindow();

  // The content shown last; none before the first show.
  std::optional<Content> content() const { return content_; }
  Window& window() const { return *window_; }
  Label& heading() const { return *heading_; }
  Label& text() const { return *text_; }
  RibbonPreviewView& preview() const { return *preview_; }
  Button& sequences() const { return *sequences_; }
  Label& loginNote() const { return *loginNote_; }
  Button& askAgain() const { return *askAgain_; }
  Button& openSettings() const { return *openSettings_; }
  Button& troubleshooting() const { return *troubleshooting_; }
  Button& writeIn() const { return *writeIn_; }
  Button& done() const { return *done_; }

 private:
  void build();
  std::shared_ptr<Button> makeButton(std::string title, void (WelcomeWindow::*action)());
  std::shared_ptr<StackView> buttonRow();
  void setTexts(std::string heading, std::string text);
  void show(Content content, bool takingKeyboard);

  Services services_;
  std::unique_ptr<Window> window_;
  std::shared_ptr<Label> heading_;
  std::shared_ptr<Label> text_;
  std::shared_ptr<RibbonPreviewView> preview_;
  std::shared_ptr<Button> sequences_;
  std::shared_ptr<Label> loginNote_;
  std::shared_ptr<Button> askAgain_;
  std::shared_ptr<Button> openSettings_;
  std::shared_ptr<Button> troubleshooting_;
  std::shared_ptr<Button> writeIn_;
  std::shared_ptr<Button> done_;
  // The content view, until the first show puts it into the window.
  std::shared_ptr<StackView> layout_;
  std::optional<Content> content_;
};

}  // namespace velmora
