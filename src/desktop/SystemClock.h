#pragma once

#include "platform/Clock.h"

namespace velmora::desktop {

// The machine's own clock; sleeps really block.
class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override;
  void sleep(std::chrono::nanoseconds duration) override;
  bool wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) override;
};

}  // namespace velmora::desktop
