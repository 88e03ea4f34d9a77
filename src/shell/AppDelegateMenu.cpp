// The second half of the application delegate: following the Accessibility permission, the status
// menu with its actions, and opening the application again.
#include "shell/AppDelegate.h"
#include "shell/MenuBarIcon.h"
#include "shell/Share.h"

namespace velmora {
namespace {

constexpr const char* delegateTarget = "AppDelegate";
// The point size of the system's standard menu font.
constexpr double menuFontSize = 14;

// An item with an empty action and target and no perform, such as the line explaining the
// permission, carries no action.
MenuItem item(std::string title, std::string action, std::string target,
              std::function<void()> perform) {
  MenuItem made;
  made.title = std::move(title);
  made.action = std::move(action);
  made.target = std::move(target);
  made.perform = std::move(perform);
  return made;
}

}  // namespace

void AppDelegate::followPermission() {
  // Only the launch call passes true; this once-a-second read passes false.
  const bool trusted = services_.accessibility.isProcessTrusted(false);
  // While the permission matches the current state nothing happens, so this per-second call
  // rebuilds the menu only when the permission flips.
  if (trusted == isListening) {
    return;
  }
  if (trusted) {
    // On failure the Option watch keeps running and the menu still shows the permission warning.
    if (!controller.startListening()) {
      return;  // the next second tries again
    }
    optionWatch.stop();
    welcome.permissionCameOn();
  } else {
    controller.stopListening();
    optionWatch.start();
  }
  // isListening changes only after the switch above went through.
  isListening = trusted;
  showMenu();
}

void AppDelegate::showMenu() {
  // The menu is rebuilt from scratch and replaces the old one, so it reflects isListening,
  // controller.isOn and the updater's waiting version as they are now.
  auto menu = std::make_shared<Menu>();
  if (!isListening) {
    MenuItem heading =
        item("", "showPermissionHelp", delegateTarget, [this] { showPermissionHelp(); });
    heading.attributedTitle =
        AttributedTitle{"Velmora cannot work until Accessibility is on", true, menuFontSize};
    menu->addItem(std::move(heading));
    menu->addItem(item("It needs the permission to draw the letters on the ribbon", "", "", {}));
    menu->addItem(item("Open Accessibility Settings…", "openAccessibilitySettings", delegateTarget,
                       [this] { openAccessibilitySettings(); }));
    menu->addItem(item("Already On? How to Fix It…", "showPermissionHelp", delegateTarget,
                       [this] { showPermissionHelp(); }));
    menu->addItem(MenuItem::separator());
  } else {
    MenuItem letters =
        item("Letters on the ribbon", "switchLetters", delegateTarget, [this] { switchLetters(); });
    letters.state = controller.isOn ? ControlState::on : ControlState::off;
    menu->addItem(std::move(letters));
    menu->addItem(MenuItem::separator());
  }
  Updater& updater = services_.updater;
  // With a version waiting, the item offers to install it by name; it calls checkForUpdates either
  // way.
  const std::string updates = updater.waitingVersion
                                  ? "Install Version " + *updater.waitingVersion + "…"
                                  : std::string("Check for Updates…");
  menu->addItem(
      item(updates, "checkForUpdates", "Updater", [&updater] { updater.checkForUpdates(); }));
  menu->addItem(item("Send Feedback…", "sendFeedback", delegateTarget, [this] { sendFeedback(); }));
  menu->addItem(item("Share Velmora…", "share", delegateTarget, [this] { share(); }));
  MenuItem settings = item("Settings…", "showSettings", delegateTarget, [this] { showSettings(); });
  settings.keyEquivalent = ",";
  menu->addItem(std::move(settings));
  menu->addItem(MenuItem::separator());
  Application& application = services_.application;
  // Quitting goes through application.terminate, so it takes the same path as the other endings
  // and may wait on the quit question.
  MenuItem quit =
      item("Quit Velmora", "terminate:", "", [&application] { application.terminate(); });
  quit.keyEquivalent = "q";
  menu->addItem(std::move(quit));

  // Without a button the menu is still set; while the permission is off, the title and tooltip
  // point to the missing permission.
  if (StatusBarButton* button = statusItem->button()) {
    button->setImage(isListening ? menuBarIcon() : menuBarIconOff());
    button->setTitle(isListening ? "" : "\u26A0\uFE0F");
    button->setToolTip(
        isListening ? "Velmora" : "Velmora cannot work until the Accessibility permission is on");
  }
  statusItem->setMenu(std::move(menu));
}

void AppDelegate::switchLetters() {
  // Only flips the controller's flag and the menu's tick; listening itself is left as it is.
  controller.isOn = !controller.isOn;
  showMenu();
}

void AppDelegate::openAccessibilitySettings() {
  services_.workspace.open(WelcomeWindow::accessibilitySettings());
}

void AppDelegate::showPermissionHelp() {
  welcome.showPermissionMissing();
}

void AppDelegate::showSettings() {
  settingsWindow.show(SettingsWindow::Tab::general, true);
}

void AppDelegate::sendFeedback() {
  services_.feedbackWindow.shared().show(false);
}

void AppDelegate::share() {
  if (StatusBarButton* button = statusItem->button()) {
    Share::show(*button, services_.application, services_.sharingPicker);
  }
}

// While listening is off, reopening shows the permission window; otherwise it shows the General
// settings tab.
bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
  if (!isListening) {
    welcome.showPermissionMissing();
  } else {
    settingsWindow.show(SettingsWindow::Tab::general, true);
  }
  return false;
}

}  // namespace velmora
