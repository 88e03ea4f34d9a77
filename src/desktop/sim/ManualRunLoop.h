#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/sim/ManualClock.h"
#include "platform/Executor.h"

namespace velmora::desktop {

// A main run loop that a test turns by hand. Posted work waits until runPending(); timers fire
// only when advance() moves the loop's own time past them, in time order (timers due at the same
// time in the order they were made). Work may be posted from any thread; runUntil() waits for it.
class ManualRunLoop final : public Executor, public Timers {
 public:
  // With a clock, the loop keeps it in step: advancing the loop advances the clock too.
  explicit ManualRunLoop(ManualClock* clock = nullptr) : clock_(clock) {}

  void post(std::function<void()> work) override;
  TimerId after(std::chrono::nanoseconds delay, std::function<void()> fire) override;
  TimerId every(std::chrono::nanoseconds interval, std::function<void()> fire) override;
  void cancel(TimerId timer) override;

  // Runs posted work, also work posted meanwhile, until none is left; gives how many ran.
  int runPending();
  // Moves the loop's time forward, firing every timer that falls due and running posted work
  // after each one.
  void advance(std::chrono::nanoseconds duration);
  // Runs posted work as it arrives (from other threads too) until `done` holds or, in real time,
  // `limit` has passed; gives whether `done` held.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

  // The loop's time since it was made.
  std::chrono::nanoseconds elapsed() const;
  // How far the loop's time is from the next timer's; none without a timer.
  std::optional<std::chrono::nanoseconds> untilNextTimer() const;
  // Timers that have not fired (one-shot) or not been cancelled.
  std::size_t activeTimers() const;
  // The interval of each repeating timer, in the order they fall due.
  std::vector<std::chrono::nanoseconds> repeatingIntervals() const;
  // How much work was ever posted.
  std::size_t posted() const;

 private:
  struct Timer {
    std::chrono::nanoseconds interval;  // zero for a one-shot timer
    std::function<void()> fire;
  };
  using Due = std::pair<std::chrono::nanoseconds, TimerId>;

  TimerId schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                   std::function<void()> fire);
  bool fireNextDueBy(std::chrono::nanoseconds until);
  void moveTo(std::chrono::nanoseconds time);  // with the lock held

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> work_;
  std::map<Due, Timer> timers_;
  std::chrono::nanoseconds now_{0};
  TimerId nextTimer_ = 1;
  std::size_t postedCount_ = 0;
  ManualClock* clock_;
};

}  // namespace velmora::desktop
