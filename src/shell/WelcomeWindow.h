#pragma once

#include <string>

#include "engine/OfficeApp.h"
#include "platform/CallLog.h"

namespace velmora {

// The welcome window: the permission text, the first-day help and the word that a sequence
// worked. For now it only notes each call.
class WelcomeWindow {
 public:
  explicit WelcomeWindow(CallLog& calls) : calls_(calls) {}

  // The system's settings address of the Accessibility privacy pane.
  static constexpr const char* accessibilitySettings =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

  void showPermissionMissing() { calls_.record("WelcomeWindow.showPermissionMissing"); }
  void showNotWorkingYet() { calls_.record("WelcomeWindow.showNotWorkingYet"); }
  void permissionCameOn() { calls_.record("WelcomeWindow.permissionCameOn"); }
  void sequenceWorked(OfficeApp app) {
    calls_.record("WelcomeWindow.sequenceWorked " + std::string(bundleIdentifier(app)));
  }

 private:
  CallLog& calls_;
};

}  // namespace velmora
