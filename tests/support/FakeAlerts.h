#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Alerts.h"

namespace velmora::test {

// Alerts that a test reads and answers.
class FakeAlerts final : public Alerts {
 public:
  void runModal(AlertContent alert, std::function<void(std::size_t)> returned) override {
    shown.push_back(alert);
    open_.emplace_back(std::move(alert), std::move(returned));
  }

  // Presses the button of that title on the oldest open alert; false when there is none.
  bool press(const std::string& button) {
    if (open_.empty()) {
      return false;
    }
    auto [alert, returned] = std::move(open_.front());
    open_.erase(open_.begin());
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
      if (alert.buttons[i] == button) {
        returned(i);
        return true;
      }
    }
    return false;
  }

  std::size_t openCount() const { return open_.size(); }

  std::vector<AlertContent> shown;

 private:
  std::vector<std::pair<AlertContent, std::function<void(std::size_t)>>> open_;
};

}  // namespace velmora::test
