#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/Application.h"

namespace velmora::desktop {

// The application object of the program: it asks its delegate before terminating and ends by
// telling its owner the exit status, which the program returns from main (so that output is
// flushed and the loop stops) rather than ending the process where it stands.
class DesktopApplication final : public Application {
 public:
  void setActivationPolicy(ActivationPolicy policy) override;
  void activateIgnoringOtherApps() override;
  // While the delegate's late answer is awaited, a new request waits for it: it is asked again
  // if the answer keeps the application running. Once the application has ended it does nothing.
  void terminate() override;
  void replyToApplicationShouldTerminate(bool shouldTerminate) override;
  void exit(int status) override;

  // The delegate's answer to a request to terminate; without one the application ends at once.
  std::function<TerminateReply()> shouldTerminate;
  // Runs once, on the thread that called exit(), with the status.
  std::function<void(int status)> onExit;
  std::function<void()> onActivate;

  std::optional<ActivationPolicy> activationPolicy() const;
  int activations() const;
  // The status the application ended with, once it has.
  std::optional<int> exitStatus() const;
  // Whether the delegate answered `later` and has not replied yet.
  bool awaitsReply() const { return awaitsReply_; }
  // How many late answers the delegate gave, also those that came when none was awaited.
  int replies() const { return replies_; }

 private:
  mutable std::mutex mutex_;
  std::optional<ActivationPolicy> policy_;
  int activations_ = 0;
  std::optional<int> exitStatus_;
  // Main thread only.
  bool awaitsReply_ = false;
  bool askedMeanwhile_ = false;
  int replies_ = 0;
};

}  // namespace velmora::desktop
