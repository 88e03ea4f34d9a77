/*
 * Passes each clock call straight to the standard library: now from system_clock, sleep through
 * sleep_for, and wait returns true only when the signal is acquired before the timeout.
 */
#include "desktop/SystemClock.h"

#include <thread>

namespace velmora::desktop {

std::chrono::system_clock::time_point SystemClock::now() const {
  return std::chrono::system_clock::now();
}

void SystemClock::sleep(std::chrono::nanoseconds duration) {
  std::this_thread::sleep_for(duration);
}

bool SystemClock::wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) {
  return signal.try_acquire_for(timeout);
}

}  // namespace velmora::desktop
