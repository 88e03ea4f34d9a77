#pragma once

#include <functional>
#include <string>

#include "platform/Bundle.h"
#include "platform/Image.h"
#include "platform/LoginItems.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "reporting/Usage.h"
#include "shell/Updater.h"

namespace velmora {

// What the settings window reads and writes the settings through, and what its About tab shows
// and sends to.
struct SettingsServices {
  WindowSystem& windows;
  LoginItems& loginItems;
  UserDefaults& defaults;
  Usage& usage;
  Updater& updater;
  const Bundle& mainBundle;
  Workspace& workspace;
  // The application's icon.
  SharedImage applicationIcon;
  // The maker's site, an https address.
  std::string site;
  // Opens the feedback form for a message that is not about a problem.
  std::function<void()> sendFeedback;
};

}  // namespace velmora
