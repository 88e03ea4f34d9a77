#pragma once

#include <chrono>

#include "engine/OfficeApp.h"

namespace velmora {

// The day's counts that the engine adds to. Main thread only.
class UsageCounting {
 public:
  using Time = std::chrono::system_clock::time_point;

  virtual ~UsageCounting() = default;
  virtual void tappedOption(bool permissionOn, Time now) = 0;
  virtual void usedSequence(OfficeApp app, Time now) = 0;
  virtual void abandonedSequence(Time now) = 0;
  virtual void usedControlKey(Time now) = 0;
};

}  // namespace velmora
