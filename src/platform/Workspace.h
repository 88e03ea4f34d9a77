#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

using ProcessId = int;

struct RunningApplication {
  ProcessId pid = 0;
  std::optional<std::string> bundleIdentifier;
  std::string name;
  // The application's bundle folder ("…/Microsoft Excel.app"); absent for a process without one.
  std::optional<std::filesystem::path> bundleFolder = std::nullopt;
  // When the process was launched; absent when the system does not say. A process identifier can
  // come back for another launch, so the two together name one run of an application.
  std::optional<std::chrono::system_clock::time_point> launchDate = std::nullopt;
  bool operator==(const RunningApplication&) const = default;
};

using WorkspaceObservation = std::uint64_t;

// The running applications as the window system sees them, and the opening of applications and
// addresses.
class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual std::optional<RunningApplication> frontmostApplication() const = 0;
  // Every running application, in launch order.
  virtual std::vector<RunningApplication> runningApplications() const = 0;

  // The running application of a process; absent when no such process runs.
  std::optional<RunningApplication> runningApplication(ProcessId pid) const {
    for (RunningApplication& application : runningApplications()) {
      if (application.pid == pid) {
        return std::move(application);
      }
    }
    return std::nullopt;
  }

  // Opens the application of the bundle folder (activating it when it runs already); `opened`
  // runs later, on any thread, with whether it was opened.
  virtual void openApplication(const std::filesystem::path& bundleFolder,
                               std::function<void(bool opened)> opened) = 0;
  // Opens a web or settings address in the application that handles it; false when none does.
  virtual bool open(const std::string& address) = 0;

  // Calls `activated` on the main thread with every application that comes to the front, until
  // the observation is removed.
  virtual WorkspaceObservation observeActivations(
      std::function<void(const RunningApplication&)> activated) = 0;
  // Calls `willPowerOff` on the main thread when the system announces that it powers off.
  virtual WorkspaceObservation observePowerOff(std::function<void()> willPowerOff) = 0;
  // Removing an observation twice, or one never made, does nothing.
  virtual void removeObservation(WorkspaceObservation observation) = 0;

  // The bundle folder of the installed application with the identifier; absent when none is
  // installed.
  virtual std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) const = 0;
};

}  // namespace velmora
