#pragma once

#include <chrono>

#include "platform/Clock.h"
#include "platform/SystemUptime.h"

namespace velmora::desktop {

// The simulated system's uptime: the time on its clock since it was made, so that a test that
// moves a manual clock moves the uptime with it.
class ClockUptime final : public SystemUptime {
 public:
  explicit ClockUptime(const Clock& clock) : clock_(clock), start_(clock.now()) {}
  double uptime() const override {
    return std::chrono::duration<double>(clock_.now() - start_).count();
  }

 private:
  const Clock& clock_;
  std::chrono::system_clock::time_point start_;
};

}  // namespace velmora::desktop
