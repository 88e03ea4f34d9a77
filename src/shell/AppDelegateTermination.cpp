// How the application ends when asked to terminate. For now the run ends at once; it only notes
// the call and how the run ended.
#include "shell/AppDelegate.h"

namespace velmora {

TerminateReply AppDelegate::applicationShouldTerminate() {
  const char* ending = isTerminated ? "terminated" : isPoweringOff ? "shutdown" : "quit";
  services_.calls.record(std::string("AppDelegate.applicationShouldTerminate ") + ending);
  return TerminateReply::now;
}

}  // namespace velmora
