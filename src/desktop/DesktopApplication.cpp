/*
 * Keeps the activation policy, activation count and exit status behind a mutex, and runs the
 * terminate handshake on the main thread. terminate() asks the delegate, and a `later` answer
 * parks the request until replyToApplicationShouldTerminate(). exit() records only the first
 * status and then calls onExit.
 */
#include "desktop/DesktopApplication.h"

#include <utility>

namespace velmora::desktop {

void DesktopApplication::setActivationPolicy(ActivationPolicy policy) {
  std::lock_guard lock(mutex_);
  policy_ = policy;
}

void DesktopApplication::activateIgnoringOtherApps() {
  {
    std::lock_guard lock(mutex_);
    ++activations_;
  }
  if (onActivate) {
    onActivate();
  }
}

void DesktopApplication::terminate() {
  // An application that has ended answers no further request: its delegate is not asked again.
  if (exitStatus()) {
    return;
  }
  // A second request during the wait is only remembered. It is asked again after a reply that
  // keeps the application running.
  if (awaitsReply_) {
    askedMeanwhile_ = true;
    return;
  }
  // Any answer other than now or later leaves the application running, with nothing awaited.
  const TerminateReply reply = shouldTerminate ? shouldTerminate() : TerminateReply::now;
  if (reply == TerminateReply::now) {
    exit(0);
  } else if (reply == TerminateReply::later) {
    awaitsReply_ = true;
  }
}

void DesktopApplication::replyToApplicationShouldTerminate(bool terminates) {
  ++replies_;
  if (!awaitsReply_) {
    return;
  }
  awaitsReply_ = false;
  if (terminates) {
    exit(0);
    return;
  }
  if (std::exchange(askedMeanwhile_, false)) {
    terminate();
  }
}

void DesktopApplication::exit(int status) {
  {
    std::lock_guard lock(mutex_);
    // Only the first status is kept; later calls neither change it nor run onExit again.
    if (exitStatus_) {
      return;
    }
    exitStatus_ = status;
  }
  if (onExit) {
    onExit(status);
  }
}

std::optional<ActivationPolicy> DesktopApplication::activationPolicy() const {
  std::lock_guard lock(mutex_);
  return policy_;
}

int DesktopApplication::activations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

std::optional<int> DesktopApplication::exitStatus() const {
  std::lock_guard lock(mutex_);
  return exitStatus_;
}

}  // namespace velmora::desktop
