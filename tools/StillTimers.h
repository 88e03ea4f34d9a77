#pragma once

#include <chrono>
#include <functional>

#include "platform/Executor.h"

namespace velmora::tools {

// A still picture needs no time to pass: with Reduce Motion windows and the overlay show at once,
// and no timer is ever due.
class StillTimers final : public Timers {
 public:
  TimerId after(std::chrono::nanoseconds, std::function<void()>) override { return ++last_; }
  TimerId every(std::chrono::nanoseconds, std::function<void()>) override { return ++last_; }
  void cancel(TimerId) override {}

 private:
  TimerId last_ = 0;
};

}  // namespace velmora::tools
