#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/CallLog.h"

namespace velmora {

// Software updates through the update framework in the bundle. For now it only notes each call;
// a version waits only when a test or the program says so.
class Updater {
 public:
  explicit Updater(CallLog& calls) : calls_(calls) {}

  // The version of an update that waits for the user, when there is one.
  std::optional<std::string> waitingVersion;
  bool isRelaunching = false;
  std::function<void()> onChange = [] {};

  void start() { calls_.record("Updater.start"); }
  void checkForUpdates() { calls_.record("Updater.checkForUpdates"); }

 private:
  CallLog& calls_;
};

}  // namespace velmora
