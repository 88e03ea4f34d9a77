#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// The Info.plist entries that the update framework reads from the installed bundle: the https
// address of its feed and the base64 text of the Ed25519 public key that every update must be
// signed with.
inline constexpr std::string_view updateFeedAddressEntry = "VelmoraUpdateFeedAddress";
inline constexpr std::string_view updatePublicKeyEntry = "VelmoraUpdatePublicKey";

// One update that the framework found.
struct UpdateItem {
  std::string version;         // the build version, which orders updates
  std::string displayVersion;  // the version shown to the user, on one line and short
  bool operator==(const UpdateItem&) const = default;
};

// How the framework came to show an update.
struct UpdateUserState {
  bool userInitiated = false;  // the user asked for the check
};

// What the framework asks of the program about its work. Called on the main thread.
class UpdaterDelegate {
 public:
  virtual ~UpdaterDelegate() = default;
  // Whether the program reminds the user of updates that a scheduled check found, so that the
  // framework need not put a window in front of the user's work.
  virtual bool supportsGentleScheduledUpdateReminders() = 0;
  // The framework is about to relaunch the application into the installed update.
  virtual void updaterWillRelaunchApplication() = 0;
  // An update is ready and waits for the application to quit; `installImmediately` installs it
  // now (and relaunches). True when the program takes care of when it runs.
  virtual bool willInstallUpdateOnQuit(const UpdateItem& item,
                                       std::function<void()> installImmediately) = 0;
};

// What the framework tells the program about the updates it shows. Called on the main thread.
class UserDriverDelegate {
 public:
  virtual ~UserDriverDelegate() = default;
  // The framework is about to show an update; with `handleShowingUpdate` false the program shows
  // it (a gentle reminder) and the framework does not.
  virtual void willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item,
                                       const UpdateUserState& state) = 0;
  // The user looked at the update.
  virtual void didReceiveUserAttention(const UpdateItem& item) = 0;
  // The framework is done with the current update, whatever became of it.
  virtual void willFinishUpdateSession() = 0;
};

// The framework's standard updater, made once by the program.
class UpdaterController {
 public:
  virtual ~UpdaterController() = default;
  // A check that the user asked for; the framework answers the user in its own window.
  virtual void checkForUpdates() = 0;
};

// The software-update framework of the application bundle.
class UpdateFramework {
 public:
  virtual ~UpdateFramework() = default;
  // With `startingUpdater` the updater starts at once and checks on its own schedule; without,
  // it starts at the first check the user asks for. The delegates must outlive the controller.
  virtual std::unique_ptr<UpdaterController> makeStandardUpdaterController(
      bool startingUpdater, UpdaterDelegate& updaterDelegate,
      UserDriverDelegate& userDriverDelegate) = 0;
};

}  // namespace velmora
