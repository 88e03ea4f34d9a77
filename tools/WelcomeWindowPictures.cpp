// Draws the welcome window with each of its four contents as a user sees them: the permission
// text, the greeting (with the login note), the praise after the first command in Excel, and the
// first-day help.
// Usage: WelcomeWindowPictures OUTPUT-FOLDER

#include <cstdio>
#include <filesystem>

#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "shell/WelcomeWindow.h"
#include "tools/PictureDesk.h"

namespace {

using namespace velmora;

// Velmora starts at login, as after a first launch.
class EnabledLoginItem final : public LoginItems {
 public:
  bool registerMainApp() override { return true; }
  bool unregisterMainApp() override { return true; }
  LoginItemStatus status() const override { return LoginItemStatus::enabled; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: WelcomeWindowPictures OUTPUT-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  tools::PictureDesk desk;
  desktop::MemoryDefaults defaults;
  desktop::SimulatedWorkspace workspace(desk.mainThread);
  desktop::SimulatedAccessibility accessibility;
  EnabledLoginItem loginItem;
  WelcomeWindow welcome({desk.windows, defaults, loginItem, workspace, accessibility, {}});
  auto& window = dynamic_cast<desktop::HeadlessWindow&>(welcome.window());

  bool saved = true;
  auto save = [&](const char* name) {
    saved = desk.windows.saveWindowPng(window, folder / name, 2) && saved;
  };
  welcome.showPermissionMissing();
  save("welcome-permission-missing.png");
  defaults.set("welcomeDue", PropertyValue{true});
  welcome.permissionCameOn();
  save("welcome-ready.png");
  welcome.sequenceWorked(OfficeApp::excel);
  save("welcome-it-works.png");
  welcome.showNotWorkingYet();
  save("welcome-not-working-yet.png");
  desk.display.setAppearance(Appearance::dark);
  save("welcome-not-working-yet-dark.png");
  if (!saved) {
    std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
