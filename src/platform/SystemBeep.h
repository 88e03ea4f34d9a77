#pragma once

namespace velmora {

// The system's alert sound.
class SystemBeep {
 public:
  virtual ~SystemBeep() = default;
  virtual void beep() = 0;
};

}  // namespace velmora
