#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

using ProcessId = int;

struct RunningApplication {
  ProcessId pid = 0;
  std::optional<std::string> bundleIdentifier;
  std::string name;
  bool operator==(const RunningApplication&) const = default;
};

using WorkspaceObservation = std::uint64_t;

// The running applications as the window system sees them.
class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual std::optional<RunningApplication> frontmostApplication() const = 0;

  // Calls `activated` on the main thread with every application that comes to the front, until
  // the observation is removed.
  virtual WorkspaceObservation observeActivations(
      std::function<void(const RunningApplication&)> activated) = 0;
  // Removing an observation twice, or one never made, does nothing.
  virtual void removeObservation(WorkspaceObservation observation) = 0;
};

}  // namespace velmora
