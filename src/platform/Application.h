#pragma once

#include <functional>

namespace velmora {

// Whether the application shows in the Dock and has a menu bar of its own.
enum class ActivationPolicy { regular, accessory, prohibited };

// What the application's delegate answers when the application is asked to terminate: not now,
// at once, or later through `replyToApplicationShouldTerminate`.
enum class TerminateReply { cancel, now, later };

// This program as an application of the window system. Main thread only, except `exit`.
class Application {
 public:
  virtual ~Application() = default;
  virtual void setActivationPolicy(ActivationPolicy policy) = 0;
  // Makes this application the active one, taking the front from whichever had it.
  virtual void activateIgnoringOtherApps() = 0;
  // Asks the application to terminate: its delegate decides whether, and when, it ends.
  virtual void terminate() = 0;
  // The delegate's late answer after it answered `later`: true ends the application, false
  // keeps it running.
  virtual void replyToApplicationShouldTerminate(bool shouldTerminate) = 0;
  // Ends the process at once with the status; callable from any thread.
  virtual void exit(int status) = 0;
};

}  // namespace velmora
