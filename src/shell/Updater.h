#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Bundle.h"
#include "platform/UpdateFramework.h"
#include "platform/Workspace.h"

namespace velmora {

// The program's side of the update framework: starts its updater unless the bundle's update key
// is only a placeholder, offers the user's check, shows a waiting version in the status menu,
// and installs an update that waits for the quit at a moment when neither an Office application
// nor Velmora is in front. Main thread only.
class Updater final : public UpdaterDelegate, public UserDriverDelegate {
 public:
  Updater(UpdateFramework& framework, const Bundle& bundle, Workspace& workspace);
  ~Updater() override;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The program's one updater, made on first use by the maker given to makeSharedWith().
  static Updater& shared();
  static void makeSharedWith(std::function<std::unique_ptr<Updater>()> make);

  // The display version of an update that a scheduled check found and the framework reminds the
  // user of.
  std::optional<std::string> waitingVersion;
  // Called after every change of `waitingVersion`.
  std::function<void()> onChange = [] {};
  // The framework announced that it relaunches the application; never set back.
  bool isRelaunching = false;

  // Called once at start-up: makes the framework's updater unless the public key is a placeholder.
  void start();
  // The user's check (status menu, About pane): starts the updater when it is off.
  void checkForUpdates();

  // Whether the framework's updater has been made.
  bool isRunning() const { return controller_ != nullptr; }
  // Whether an update waits for the quit.
  bool hasWaitingInstall() const { return static_cast<bool>(installUpdate_); }

  // UpdaterDelegate
  bool supportsGentleScheduledUpdateReminders() override;
  void updaterWillRelaunchApplication() override;
  bool willInstallUpdateOnQuit(const UpdateItem& item,
                               std::function<void()> installImmediately) override;

  // UserDriverDelegate
  void willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item,
                               const UpdateUserState& state) override;
  void didReceiveUserAttention(const UpdateItem& item) override;
  void willFinishUpdateSession() override;

 private:
  UpdaterController& controller();
  void setWaitingVersion(std::optional<std::string> version);
  // Runs the waiting install when neither an Office application nor Velmora is in front.
  void installIfTheMomentIsRight();
  bool velmoraIsActive() const;

  UpdateFramework& framework_;
  const Bundle& bundle_;
  Workspace& workspace_;
  std::function<void()> installUpdate_;
  std::optional<WorkspaceObservation> activation_;
  std::unique_ptr<UpdaterController> controller_;
};

}  // namespace velmora
