#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace velmora::desktop {

// A clock that only moves when told to. A sleep moves it forward at once and is recorded, so a
// test sees every wait the engine made without waiting for it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::system_clock::time_point start = {});

  std::chrono::system_clock::time_point now() const override;
  void sleep(std::chrono::nanoseconds duration) override;
  // Takes the signal when it is already given; otherwise the whole time-out passes at once.
  bool wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) override;

  void advance(std::chrono::nanoseconds duration);
  void set(std::chrono::system_clock::time_point time);

  std::vector<std::chrono::nanoseconds> sleeps() const;
  std::chrono::nanoseconds totalSlept() const;
  void clearSleeps();

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point now_;
  std::vector<std::chrono::nanoseconds> sleeps_;
};

}  // namespace velmora::desktop
