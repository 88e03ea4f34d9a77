#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "platform/Executor.h"

namespace velmora::test {

// The main run loop for a test: timers fire and posted work runs only when the test moves time
// on, in the order of their due times (posted work first, then timers, earliest first).
class FakeTimers final : public Timers, public Executor {
 public:
  TimerId after(std::chrono::nanoseconds delay, std::function<void()> fire) override {
    return add(delay, std::chrono::nanoseconds{0}, std::move(fire));
  }
  TimerId every(std::chrono::nanoseconds interval, std::function<void()> fire) override {
    return add(interval, interval, std::move(fire));
  }
  void cancel(TimerId timer) override { timers_.erase(timer); }
  void post(std::function<void()> work) override { posted_.push_back(std::move(work)); }

  // Runs what was posted, also what that posts in turn.
  void runPosted() {
    while (!posted_.empty()) {
      auto work = std::move(posted_.front());
      posted_.pop_front();
      work();
    }
  }

  // Moves time on, firing each timer that falls due on the way at its time.
  void advance(std::chrono::nanoseconds duration) {
    const auto end = now_ + duration;
    runPosted();
    while (true) {
      auto next = earliest();
      if (next == timers_.end() || next->second.due > end) {
        break;
      }
      now_ = next->second.due;
      auto fire = next->second.fire;
      if (next->second.interval.count() > 0) {
        next->second.due += next->second.interval;
      } else {
        timers_.erase(next);
      }
      fire();
      runPosted();
    }
    now_ = end;
  }

  std::size_t pendingTimers() const { return timers_.size(); }
  std::size_t pendingWork() const { return posted_.size(); }
  std::chrono::nanoseconds now() const { return now_; }

 private:
  struct Timer {
    std::chrono::nanoseconds due;
    std::chrono::nanoseconds interval;
    std::function<void()> fire;
  };

  TimerId add(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
              std::function<void()> fire) {
    const TimerId id = ++lastId_;
    timers_.emplace(id, Timer{now_ + delay, interval, std::move(fire)});
    return id;
  }

  // Ties go to the timer made first.
  std::map<TimerId, Timer>::iterator earliest() {
    auto best = timers_.begin();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due < best->second.due) {
        best = it;
      }
    }
    return best;
  }

  std::chrono::nanoseconds now_{0};
  TimerId lastId_ = 0;
  std::map<TimerId, Timer> timers_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace velmora::test
