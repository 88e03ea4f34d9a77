/*
 * Stands in for the platform's Accessibility service and key posting over a map of simulated
 * applications keyed by pid, with all state guarded by one mutex. Element lookups and key posts
 * find the application through application(), then call it outside this lock. A pid without an
 * application gets an element that fails every call. Trust and event-creation failure are switches
 * a test sets, and prompts counts the trust checks that would have asked the user.
 */
#include "desktop/sim/SimulatedAccessibility.h"

namespace velmora::desktop {
namespace {

// The element of a process that is not running: every call fails at once.
class MissingProcessElement final : public AccessibilityNode {
 public:
  explicit MissingProcessElement(ProcessId pid) : pid_(pid) {}

  AccessibilityResult<AttributeValue> copyAttribute(std::string_view) override {
    return AccessibilityError::cannotComplete;
  }
  std::optional<AccessibilityError> setAttribute(std::string_view, const AttributeValue&) override {
    return AccessibilityError::cannotComplete;
  }
  std::optional<AccessibilityError> perform(std::string_view) override {
    return AccessibilityError::cannotComplete;
  }
  bool isSameElement(const AccessibilityNode& other) const override {
    // Two missing-process elements match exactly when they carry the same pid, so repeated lookups
    // of one vanished pid compare equal; elements of any other kind never match.
    const auto* missing = dynamic_cast<const MissingProcessElement*>(&other);
    return missing != nullptr && missing->pid_ == pid_;
  }

 private:
  ProcessId pid_;
};

}  // namespace

void SimulatedAccessibility::add(std::shared_ptr<SimulatedApplication> application) {
  std::lock_guard lock(mutex_);
  const ProcessId pid = application->process().pid;
  // Assignment through operator[] replaces an application already stored under that pid instead of
  // failing.
  applications_[pid] = std::move(application);
}

void SimulatedAccessibility::remove(ProcessId pid) {
  std::lock_guard lock(mutex_);
  applications_.erase(pid);
}

std::shared_ptr<SimulatedApplication> SimulatedAccessibility::application(ProcessId pid) const {
  std::lock_guard lock(mutex_);
  const auto found = applications_.find(pid);
  return found == applications_.end() ? nullptr : found->second;
}

Element SimulatedAccessibility::applicationElement(ProcessId pid,
                                                   std::chrono::duration<double> timeout) {
  // application() takes the lock itself, so none is held here while the application builds its
  // element.
  if (auto running = application(pid)) {
    return running->applicationElement(timeout);
  }
  return Element(std::make_shared<MissingProcessElement>(pid));
}

bool SimulatedAccessibility::isProcessTrusted(bool prompt) {
  std::lock_guard lock(mutex_);
  // A prompt is counted only when one is asked for and trust is missing, so an already trusted
  // process never raises the count.
  if (prompt && !trusted_) {
    ++prompts_;
  }
  return trusted_;
}

void SimulatedAccessibility::setTrusted(bool trusted) {
  std::lock_guard lock(mutex_);
  trusted_ = trusted;
}

int SimulatedAccessibility::prompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

bool SimulatedAccessibility::postKey(ProcessId pid, KeyCode key, bool down) {
  {
    std::lock_guard lock(mutex_);
    if (keyEventsFail_) {
      return false;
    }
  }
  // An event posted to a process that is gone is lost, as on the real system.
  if (auto running = application(pid)) {
    running->receiveKey(key, down);
  }
  // Returns true even for a pid with no application: only the failure switch makes posting report
  // false.
  return true;
}

bool SimulatedAccessibility::postEvent(ProcessId pid, const InputEvent& event) {
  {
    std::lock_guard lock(mutex_);
    if (keyEventsFail_) {
      return false;
    }
  }
  if (auto running = application(pid)) {
    // The application acts only on key-down events; other event types are accepted here and then
    // dropped.
    running->receiveKey(event);
  }
  return true;
}

void SimulatedAccessibility::setKeyEventsFail(bool fail) {
  std::lock_guard lock(mutex_);
  keyEventsFail_ = fail;
}

}  // namespace velmora::desktop
