#pragma once

#include <chrono>

#include "platform/CallLog.h"
#include "platform/UserDefaults.h"

namespace velmora {

// The first day after the first launch: when the first-day help is due and whether the first
// sequence worked. For now it keeps only the start of the first session; the rest notes each call.
class FirstSession {
 public:
  using Time = std::chrono::system_clock::time_point;

  FirstSession(UserDefaults& defaults, CallLog& calls) : defaults_(defaults), calls_(calls) {}

  // Stores the start of the first session under "firstSessionStart".
  void begin(Time now) {
    defaults_.set("firstSessionStart", PropertyValue{PropertyDate{now}});
    calls_.record("FirstSession.begin");
  }
  bool sequenceStarted(Time /*now*/) {
    calls_.record("FirstSession.sequenceStarted");
    return false;
  }
  bool sequenceRan() {
    calls_.record("FirstSession.sequenceRan");
    return false;
  }

 private:
  UserDefaults& defaults_;
  CallLog& calls_;
};

}  // namespace velmora
