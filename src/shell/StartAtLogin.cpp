/*
 * Reads and sets the application's login item through LoginItems; only the enabled status counts
 * as on.
 */
#include "shell/StartAtLogin.h"

namespace velmora::StartAtLogin {

bool isOn(const LoginItems& items) {
  return items.status() == LoginItemStatus::enabled;
}

void setOn(LoginItems& items, bool on) {
  if (on) {
    items.registerMainApp();
  } else {
    items.unregisterMainApp();
  }
}

}  // namespace velmora::StartAtLogin
