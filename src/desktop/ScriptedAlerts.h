#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/Alerts.h"
#include "platform/Executor.h"

namespace velmora::desktop {

// Modal alerts that wait for a test or a script to press a button. The newest alert is the one
// on screen; its answer returns on the main queue.
class ScriptedAlerts final : public Alerts {
 public:
  explicit ScriptedAlerts(Executor& mainQueue) : mainQueue_(mainQueue) {}

  void runModal(AlertContent alert, std::function<void(std::size_t button)> returned) override;

  // The alert on screen, if any.
  std::optional<AlertContent> current() const;
  // Presses the button of the alert on screen with that title (case ignored); false when there
  // is no alert or no such button.
  bool answer(const std::string& button);
  // Runs with each alert as it is shown.
  std::function<void(const AlertContent&)> onShown;

 private:
  struct Open {
    AlertContent alert;
    std::function<void(std::size_t)> returned;
  };
  Executor& mainQueue_;
  std::deque<Open> open_;
};

}  // namespace velmora::desktop
