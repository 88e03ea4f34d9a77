/*
 * Runs a test's queued work and timers by hand. ManualQueue keeps posted work in a mutex-guarded
 * deque that runPending drains. ManualMainLoop adds timers kept in a map keyed by ids that only
 * grow, measured against its own time now_, which only advance moves. advance fires due timers
 * earliest first, moving now_ and the optional clock to each due time, runs the work each fire
 * posted, and ends at the requested time with the queue drained.
 */
#include "support/ManualMainLoop.h"

#include <algorithm>

namespace velmora::testing {

// The count is never lowered, so posted() still reports work that has already run.
void ManualQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  work_.push_back(std::move(work));
  ++posted_;
}

// The lock is let go before each item runs, so an item may post more work without deadlocking;
// that work is taken in the same call. Example: A posts B, so the call gives 2.
std::size_t ManualQueue::runPending() {
  std::size_t ran = 0;
  while (true) {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex_);
      if (work_.empty()) {
        return ran;
      }
      next = std::move(work_.front());
      work_.pop_front();
    }
    next();
    ++ran;
  }
}

std::size_t ManualQueue::posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

TimerId ManualMainLoop::after(std::chrono::nanoseconds delay, std::function<void()> fire) {
  return schedule(delay, std::chrono::nanoseconds{0}, std::move(fire));
}

TimerId ManualMainLoop::every(std::chrono::nanoseconds interval, std::function<void()> fire) {
  return schedule(interval, interval, std::move(fire));
}

// An unknown or already fired id erases nothing.
void ManualMainLoop::cancel(TimerId timer) {
  timers_.erase(timer);
}

// Ids start at 1 and only grow, so map order is creation order, which advance uses to break ties.
TimerId ManualMainLoop::schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                                 std::function<void()> fire) {
  const TimerId id = nextTimer_++;
  timers_.emplace(id, Timer{now_ + delay, interval, std::move(fire)});
  return id;
}

void ManualMainLoop::moveTo(std::chrono::nanoseconds time) {
  if (clock_) {
    clock_->advance(time - now_);
  }
  now_ = time;
}

// Timers due exactly at the end time still fire. Example: every(10ms) then advance(25ms) fires at
// 10ms and 20ms, leaves now_ at 25ms, and the next fire is due at 30ms.
void ManualMainLoop::advance(std::chrono::nanoseconds duration) {
  const auto until = now_ + duration;
  while (true) {
    // The earliest due timer; among equals the one made first.
    const auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
      return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
    });
    // The search is repeated after every fire because a fire may cancel or add timers, so no
    // iterator is kept across it.
    if (next == timers_.end() || next->second.due > until) {
      break;
    }
    moveTo(next->second.due);
    // The function is copied first, because erasing a one-shot timer destroys the stored function
    // before it could run.
    auto fire = next->second.fire;
    // A repeating timer is rescheduled before it fires, so a cancel made from inside its own fire
    // removes it for good. every() with a zero interval acts as a one-shot.
    if (next->second.interval.count() > 0) {
      next->second.due += next->second.interval;
    } else {
      timers_.erase(next);
    }
    fire();  // may cancel or add timers
    runPending();
  }
  // Work posted outside any timer also runs here, even when no timer was due.
  moveTo(until);
  runPending();
}

// Intervals come in timer creation order.
std::vector<std::chrono::nanoseconds> ManualMainLoop::repeatingIntervals() const {
  std::vector<std::chrono::nanoseconds> intervals;
  for (const auto& [id, timer] : timers_) {
    if (timer.interval.count() > 0) {
      intervals.push_back(timer.interval);
    }
  }
  return intervals;
}

}  // namespace velmora::testing
