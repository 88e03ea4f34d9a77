#pragma once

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

  std::optional<RunningApplication> frontmostApplication() const override;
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
  WorkspaceObservation nextObservation_ = 1;
  std::map<std::string, std::string, std::less<>> installed_;
};

}  // namespace velmora::desktop
