#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "platform/Executor.h"

namespace velmora::desktop {

// The main run loop: one Asio io_context run by the main thread. Work and timers may be posted
// from any thread; everything runs on the thread that calls run().
class AsioRunLoop final : public Executor, public Timers {
 public:
  AsioRunLoop();
  ~AsioRunLoop() override;
  AsioRunLoop(const AsioRunLoop&) = delete;
  AsioRunLoop& operator=(const AsioRunLoop&) = delete;

  void post(std::function<void()> work) override;
  TimerId after(std::chrono::nanoseconds delay, std::function<void()> fire) override;
  TimerId every(std::chrono::nanoseconds interval, std::function<void()> fire) override;
  void cancel(TimerId timer) override;

  // Runs work and timers on the calling thread until stop(); it keeps running while idle.
  void run();
  // Makes run() return soon; callable from any thread, also before run() (it then returns at once).
  void stop();
  // For the Asio services that want the loop itself (signal sets for SIGTERM...).
  asio::io_context& context() { return context_; }

 private:
  struct Timer {
    asio::steady_timer timer;
    std::chrono::nanoseconds interval;  // zero for a one-shot timer
    std::function<void()> fire;
  };

  TimerId schedule(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                   std::function<void()> fire);
  void arm(TimerId id);

  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning_;
  std::atomic<TimerId> nextTimer_{1};
  std::map<TimerId, std::unique_ptr<Timer>> timers_;  // touched on the loop's thread only
};

}  // namespace velmora::desktop
