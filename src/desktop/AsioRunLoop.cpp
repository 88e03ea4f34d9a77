#include "desktop/AsioRunLoop.h"

#include <asio/dispatch.hpp>
#include <asio/post.hpp>

namespace velmora::desktop {

AsioRunLoop::AsioRunLoop() : keepRunning_(asio::make_work_guard(context_)) {}

AsioRunLoop::~AsioRunLoop() {
  keepRunning_.reset();
  timers_.clear();
}

void AsioRunLoop::post(std::function<void()> work) {
  asio::post(context_, std::move(work));
}

TimerId AsioRunLoop::after(std::chrono::nanoseconds delay, std::function<void()> fire) {
  return schedule(delay, std::chrono::nanoseconds::zero(), std::move(fire));
}

TimerId AsioRunLoop::every(std::chrono::nanoseconds interval, std::function<void()> fire) {
  return schedule(interval, interval, std::move(fire));
}

// Timers live on the loop's thread: from there they are made and cancelled at once (so a timer
// cancelled on the loop never fires afterwards); from another thread the change is posted.
TimerId AsioRunLoop::schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                              std::function<void()> fire) {
  TimerId id = nextTimer_++;
  asio::dispatch(context_, [this, id, delay, interval, fire = std::move(fire)]() mutable {
    auto timer = std::make_unique<Timer>(
        Timer{asio::steady_timer(context_, delay), interval, std::move(fire)});
    timers_.emplace(id, std::move(timer));
    arm(id);
  });
  return id;
}

void AsioRunLoop::arm(TimerId id) {
  timers_.at(id)->timer.async_wait([this, id](const asio::error_code& error) {
    auto found = timers_.find(id);
    if (error || found == timers_.end()) {
      return;  // cancelled
    }
    Timer& timer = *found->second;
    if (timer.interval == std::chrono::nanoseconds::zero()) {
      auto fire = std::move(timer.fire);
      timers_.erase(found);
      fire();
      return;
    }
    // Repeat from the planned time, not from now, so that the timer does not drift.
    timer.timer.expires_at(
        timer.timer.expiry() +
        std::chrono::duration_cast<asio::steady_timer::duration>(timer.interval));
    arm(id);
    auto fire = timer.fire;  // the callback may cancel its own timer
    fire();
  });
}

void AsioRunLoop::cancel(TimerId timer) {
  asio::dispatch(context_, [this, timer] {
    if (auto found = timers_.find(timer); found != timers_.end()) {
      found->second->timer.cancel();
      timers_.erase(found);
    }
  });
}

void AsioRunLoop::run() {
  context_.run();
  context_.restart();  // so that a later run() runs again
}

void AsioRunLoop::stop() {
  context_.stop();
}

}  // namespace velmora::desktop
