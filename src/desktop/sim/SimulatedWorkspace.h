#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Executor.h"
#include "platform/Workspace.h"

namespace velmora::desktop {

// The running applications of the simulated desktop. A test or a script launches applications
// and brings one to the front; every activation is told to the observers on the main queue.
class SimulatedWorkspace final : public Workspace {
 public:
  explicit SimulatedWorkspace(Executor& mainQueue);

  // Adds a running application, behind the others. False when its process is already running.
  bool launch(const RunningApplication& application);
  // Brings a running application to the front. An application already in front is not activated
  // again; false when no such process runs.
  bool activate(ProcessId pid);
  // Ends a running application; the one in front leaves no application in front. False when no
  // such process runs.
  bool quit(ProcessId pid);
  std::vector<RunningApplication> runningApplications() const override;
  // The system announces that it powers off: the observers hear of it on the main queue, and only
  // then, there, `askToTerminate` asks the applications to end, as a Mac sends its notice first.
  void powerOff(std::function<void()> askToTerminate = {});

  // Every address and application folder opened, in order.
  std::vector<std::string> opened() const;
  // Opening an application: answers whether it could be opened (by default: when some running
  // application has that bundle folder, which is then activated). Runs on the calling thread.
  std::function<bool(const std::filesystem::path& bundleFolder)> onOpenApplication;
  // Opening an address: answers whether something handled it (by default every address opens).
  std::function<bool(const std::string& address)> onOpenAddress;

  std::optional<RunningApplication> frontmostApplication() const override;
  void openApplication(const std::filesystem::path& bundleFolder,
                       std::function<void(bool opened)> opened) override;
  bool open(const std::string& address) override;
  WorkspaceObservation observePowerOff(std::function<void()> willPowerOff) override;
  WorkspaceObservation observeActivations(
      std::function<void(const RunningApplication&)> activated) override;
  void removeObservation(WorkspaceObservation observation) override;
  std::size_t observations() const;

  // Installs an application at the bundle folder, or takes it away with nothing.
  void install(const std::string& bundleIdentifier, std::optional<std::string> bundleFolder);
  std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) const override;

 private:
  Executor& mainQueue_;
  mutable std::mutex mutex_;
  std::vector<RunningApplication> running_;
  std::optional<ProcessId> front_;
  std::map<WorkspaceObservation, std::function<void(const RunningApplication&)>> observers_;
  std::map<WorkspaceObservation, std::function<void()>> powerOffObservers_;
  std::vector<std::string> opened_;
  WorkspaceObservation nextObservation_ = 1;
  std::map<std::string, std::string, std::less<>> installed_;
};

}  // namespace velmora::desktop
