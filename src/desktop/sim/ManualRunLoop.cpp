/*
 * Implements a run loop that a test turns by hand. post queues work in a deque and wakes runUntil.
 * Timers sit in a map keyed by (due time, id); because ids only grow, begin() is the earliest
 * timer, and of timers due together the first made. advance alternates between firing one due
 * timer and draining posted work, and it moves now_ and the optional ManualClock to each timer's
 * due time first. Callbacks run with the mutex released, so they may post, schedule or cancel.
 */
#include "desktop/sim/ManualRunLoop.h"

#include <algorithm>

namespace velmora::desktop {

void ManualRunLoop::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    ++postedCount_;
  }
  // The waiter is woken after the lock is released, so it can take the lock at once.
  posted_.notify_all();
}

TimerId ManualRunLoop::after(std::chrono::nanoseconds delay, std::function<void()> fire) {
  // An interval of zero marks the timer as one-shot.
  return schedule(delay, std::chrono::nanoseconds::zero(), std::move(fire));
}

TimerId ManualRunLoop::every(std::chrono::nanoseconds interval, std::function<void()> fire) {
  // The first firing comes one interval after now; every(10ms) made at time 0 fires at 10, 20 and
  // 30 ms.
  return schedule(interval, interval, std::move(fire));
}

TimerId ManualRunLoop::schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                                std::function<void()> fire) {
  std::lock_guard lock(mutex_);
  TimerId id = nextTimer_++;
  // A negative delay is clamped to zero, so after(-5ms) at 100 ms falls due at 100 ms.
  timers_.emplace(Due{now_ + std::max(delay, std::chrono::nanoseconds::zero()), id},
                  Timer{interval, std::move(fire)});
  return id;
}

void ManualRunLoop::cancel(TimerId timer) {
  std::lock_guard lock(mutex_);
  // The map is ordered by due time first, so finding an id takes a linear search.
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [timer](const auto& entry) { return entry.first.second == timer; });
  if (found != timers_.end()) {
    timers_.erase(found);
  }
}

// Each item runs outside the lock, and work it posts joins the same queue, so the loop stops only
// when the queue is empty.
int ManualRunLoop::runPending() {
  int ran = 0;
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

bool ManualRunLoop::fireNextDueBy(std::chrono::nanoseconds until) {
  std::function<void()> fire;
  {
    std::lock_guard lock(mutex_);
    // A timer due exactly at `until` still fires.
    if (timers_.empty() || timers_.begin()->first.first > until) {
      return false;
    }
    // extract takes the node out without copying its key or callback; a repeating timer's node is
    // reinserted with its next due time.
    auto next = timers_.extract(timers_.begin());
    // Time moves to the due time before the callback runs, so the callback sees its own firing
    // time as now.
    moveTo(next.key().first);
    if (next.mapped().interval == std::chrono::nanoseconds::zero()) {
      fire = std::move(next.mapped().fire);
    } else {
      fire = next.mapped().fire;  // the callback may cancel its own timer
      // The next due time counts from this due time, not from when the firing ran; due at 10 with
      // interval 10 gives 20.
      next.key().first += next.mapped().interval;
      timers_.insert(std::move(next));
    }
  }
  fire();
  return true;
}

void ManualRunLoop::advance(std::chrono::nanoseconds duration) {
  // Work posted before the advance runs before any timer fires.
  runPending();
  std::chrono::nanoseconds until;
  {
    std::lock_guard lock(mutex_);
    // The target is fixed once, so a timer that a callback schedules inside the window still fires
    // during this advance. advance(30ms) from 0 with every(10ms) fires three times.
    until = now_ + duration;
  }
  while (fireNextDueBy(until)) {
    runPending();
  }
  std::lock_guard lock(mutex_);
  // Time reaches the target even when no timer fell due.
  moveTo(until);
}

void ManualRunLoop::moveTo(std::chrono::nanoseconds time) {
  // The clock only moves forward, by the gap between the two loop times.
  if (clock_ && time > now_) {
    clock_->advance(time - now_);
  }
  now_ = time;
}

bool ManualRunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The deadline is in real steady time, unlike the loop's own simulated time.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    runPending();
    if (done()) {
      return true;
    }
    std::unique_lock lock(mutex_);
    // A false result means no work arrived before the deadline. Otherwise the new work is drained
    // and `done` is checked again.
    if (!posted_.wait_until(lock, deadline, [this] { return !work_.empty(); })) {
      return false;
    }
  }
}

std::chrono::nanoseconds ManualRunLoop::elapsed() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::optional<std::chrono::nanoseconds> ManualRunLoop::untilNextTimer() const {
  std::lock_guard lock(mutex_);
  if (timers_.empty()) {
    return std::nullopt;
  }
  // Measured from the loop's current time; zero means the next timer is due now.
  return timers_.begin()->first.first - now_;
}

std::size_t ManualRunLoop::activeTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

std::vector<std::chrono::nanoseconds> ManualRunLoop::repeatingIntervals() const {
  std::lock_guard lock(mutex_);
  std::vector<std::chrono::nanoseconds> intervals;
  for (const auto& [due, timer] : timers_) {
    // One-shot timers have a zero interval and are left out, so the list follows due order among
    // repeating timers only.
    if (timer.interval > std::chrono::nanoseconds::zero()) {
      intervals.push_back(timer.interval);
    }
  }
  return intervals;
}

std::size_t ManualRunLoop::posted() const {
  std::lock_guard lock(mutex_);
  // Counts every post ever made; running work does not lower it.
  return postedCount_;
}

}  // namespace velmora::desktop
