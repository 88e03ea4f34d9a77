#pragma once

#include <functional>

namespace velmora {

// The system's request to end the process (SIGTERM). Once watched, the signal no longer ends the
// process at once: each arrival runs the handler on the main queue instead.
class TerminationSignal {
 public:
  virtual ~TerminationSignal() = default;
  virtual void watch(std::function<void()> arrived) = 0;
};

}  // namespace velmora
