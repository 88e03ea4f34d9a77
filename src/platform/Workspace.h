#pragma once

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

// The running applications as the window system sees them.
class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual std::optional<RunningApplication> frontmostApplication() const = 0;
};

}  // namespace velmora
