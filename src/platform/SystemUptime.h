#pragma once

namespace velmora {

// Seconds since the system started, on a clock that never goes back.
class SystemUptime {
 public:
  virtual ~SystemUptime() = default;
  virtual double uptime() const = 0;
};

}  // namespace velmora
