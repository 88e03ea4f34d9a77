#pragma once

#include <string>

#include "platform/CallLog.h"

namespace velmora {

// Stands in for the feedback form where the shell is run without windows: it notes each call.
class RecordedFeedbackForm {
 public:
  explicit RecordedFeedbackForm(CallLog& calls) : calls_(calls) {}

  void show(bool aboutAProblem) {
    calls_.record(std::string("FeedbackWindow.show") + (aboutAProblem ? " about a problem" : ""));
  }

 private:
  CallLog& calls_;
};

}  // namespace velmora
