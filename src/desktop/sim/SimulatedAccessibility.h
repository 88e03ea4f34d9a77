#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "desktop/sim/SimulatedApplication.h"
#include "platform/Accessibility.h"
#include "platform/KeyPosting.h"

namespace velmora::desktop {

// The system's Accessibility service and key posting over a set of simulated applications.
class SimulatedAccessibility final : public Accessibility, public KeyPosting {
 public:
  // Adds a running application under its pid, replacing one of the same pid.
  void add(std::shared_ptr<SimulatedApplication> application);
  // The process ended: its elements stop answering.
  void remove(ProcessId pid);
  std::shared_ptr<SimulatedApplication> application(ProcessId pid) const;

  // Like the real service, any pid gives an element; without a process behind it every call fails.
  Element applicationElement(ProcessId pid, std::chrono::duration<double> timeout) override;
  bool isProcessTrusted(bool prompt) override;
  void setTrusted(bool trusted);
  int prompts() const;  // how often the check asked the user

  bool postKey(ProcessId pid, KeyCode key, bool down) override;
  bool postEvent(ProcessId pid, const InputEvent& event) override;
  // Makes key events impossible to create, so nothing is posted.
  void setKeyEventsFail(bool fail);

 private:
  mutable std::mutex mutex_;
  std::map<ProcessId, std::shared_ptr<SimulatedApplication>> applications_;
  bool trusted_ = true;
  int prompts_ = 0;
  bool keyEventsFail_ = false;
};

}  // namespace velmora::desktop
