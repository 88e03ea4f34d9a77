/*
 * Implements a test clock whose time moves only through sleep, advance, set and a failed wait. One
 * mutex guards the time and the sleep log, so engine threads and the test may call it together.
 * Only sleep is logged, so sleeps() and totalSlept() show just the waits the engine asked for.
 */
#include "desktop/sim/ManualClock.h"

#include <numeric>

namespace velmora::desktop {

ManualClock::ManualClock(std::chrono::system_clock::time_point start) : now_(start) {}

std::chrono::system_clock::time_point ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::sleep(std::chrono::nanoseconds duration) {
  std::lock_guard lock(mutex_);
  sleeps_.push_back(duration);
  // The cast truncates any part finer than system_clock's tick, so the logged duration can exceed
  // the time actually added.
  now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
}

bool ManualClock::wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) {
  if (signal.try_acquire()) {
    return true;
  }
  // A time-out moves time by its full length but is not logged as a sleep. The second try still
  // succeeds if another thread gave the signal meanwhile.
  advance(timeout);
  return signal.try_acquire();
}

void ManualClock::advance(std::chrono::nanoseconds duration) {
  std::lock_guard lock(mutex_);
  now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
}

void ManualClock::set(std::chrono::system_clock::time_point time) {
  std::lock_guard lock(mutex_);
  // Unlike advance, set may move time backwards.
  now_ = time;
}

std::vector<std::chrono::nanoseconds> ManualClock::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::chrono::nanoseconds ManualClock::totalSlept() const {
  std::lock_guard lock(mutex_);
  // Summed from zero, so an empty log gives zero.
  return std::accumulate(sleeps_.begin(), sleeps_.end(), std::chrono::nanoseconds{0});
}

void ManualClock::clearSleeps() {
  std::lock_guard lock(mutex_);
  sleeps_.clear();
}

}  // namespace velmora::desktop
