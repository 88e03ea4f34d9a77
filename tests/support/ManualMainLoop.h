#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "desktop/sim/ManualClock.h"
#include "platform/Executor.h"

namespace velmora::testing {

// A queue that holds posted work until the test runs it, so that a test decides when the other
// side of a dispatch happens.
class ManualQueue : public Executor {
 public:
  void post(std::function<void()> work) override;
  // Runs posted work, also work posted meanwhile, until none is left; gives how many ran.
  std::size_t runPending();
  // How much work was ever posted.
  std::size_t posted() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> work_;
  std::size_t posted_ = 0;
};

// A main run loop turned by hand: posted work waits for runPending(); timers fire when advance()
// moves the loop's time past them, in time order, with the clock (when given) kept in step, and
// the work they post runs after each.
class ManualMainLoop final : public ManualQueue, public Timers {
 public:
  explicit ManualMainLoop(desktop::ManualClock* clock = nullptr) : clock_(clock) {}

  TimerId after(std::chrono::nanoseconds delay, std::function<void()> fire) override;
  TimerId every(std::chrono::nanoseconds interval, std::function<void()> fire) override;
  void cancel(TimerId timer) override;

  void advance(std::chrono::nanoseconds duration);
  std::size_t activeTimers() const { return timers_.size(); }
  // The interval of each repeating timer.
  std::vector<std::chrono::nanoseconds> repeatingIntervals() const;

 private:
  struct Timer {
    std::chrono::nanoseconds due;
    std::chrono::nanoseconds interval;  // zero for a one-shot timer
    std::function<void()> fire;
  };

  TimerId schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                   std::function<void()> fire);
  void moveTo(std::chrono::nanoseconds time);

  desktop::ManualClock* clock_;
  std::chrono::nanoseconds now_{0};
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
};

}  // namespace velmora::testing
