#pragma once

#include <atomic>

#include "platform/SystemBeep.h"

namespace velmora::desktop {

// There is no speaker here: each beep is counted, so the program can print it and a test see it.
class RecordingBeep final : public SystemBeep {
 public:
  void beep() override { ++count_; }
  int count() const { return count_; }

 private:
  std::atomic<int> count_{0};
};

}  // namespace velmora::desktop
