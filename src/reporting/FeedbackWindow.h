#pragma once

#include "platform/CallLog.h"

namespace velmora {

// The feedback form. For now it only notes each call.
class FeedbackWindow {
 public:
  explicit FeedbackWindow(CallLog& calls) : calls_(calls) {}

  void show(bool aboutAProblem) {
    calls_.record(std::string("FeedbackWindow.show") + (aboutAProblem ? " about a problem" : ""));
  }

 private:
  CallLog& calls_;
};

}  // namespace velmora
