#pragma once

#include <chrono>
#include <semaphore>

namespace velmora {

using Seconds = std::chrono::duration<double>;

// Wall-clock time and the blocking waits of the session queue. Tests substitute a clock whose
// sleeps only move its time forward.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Blocks the calling thread for the duration.
  virtual void sleep(std::chrono::nanoseconds duration) = 0;
  // Waits until the semaphore is signalled or the time-out passes; true when it was signalled.
  virtual bool wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) = 0;
};

}  // namespace velmora
