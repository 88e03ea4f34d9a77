#pragma once

#include <functional>

#include "platform/Executor.h"
#include "platform/TerminationSignal.h"

namespace velmora::desktop {

// SIGTERM on the simulated desktop: a test or a script sends it. Unwatched, it ends the process
// at once (the owner is told); watched, the handler runs on the main queue.
class SimulatedTerminationSignal final : public TerminationSignal {
 public:
  explicit SimulatedTerminationSignal(Executor& mainQueue) : mainQueue_(mainQueue) {}

  void watch(std::function<void()> arrived) override { arrived_ = std::move(arrived); }
  bool isWatched() const { return static_cast<bool>(arrived_); }

  // Sends the signal; false when nothing watched it, so the process ends at once.
  bool send() {
    if (!arrived_) {
      return false;
    }
    mainQueue_.post(arrived_);
    return true;
  }

 private:
  Executor& mainQueue_;
  std::function<void()> arrived_;
};

}  // namespace velmora::desktop
