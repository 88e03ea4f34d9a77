#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace velmora {

// A place to run work later: the main run loop, the serial session queue or the global pool.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(std::function<void()> work) = 0;
};

using TimerId = std::uint64_t;

// Timers of the main run loop. Every repeating and delayed job of the program goes through here,
// so that tests drive time instead of waiting for it.
class Timers {
 public:
  virtual ~Timers() = default;
  virtual TimerId after(std::chrono::nanoseconds delay, std::function<void()> fire) = 0;
  virtual TimerId every(std::chrono::nanoseconds interval, std::function<void()> fire) = 0;
  // Cancelling a timer that already fired or was cancelled does nothing.
  virtual void cancel(TimerId timer) = 0;
};

}  // namespace velmora
