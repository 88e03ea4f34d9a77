#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What an alert says and its buttons, the first being the default one.
struct AlertContent {
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttons;
};

// Modal alerts: one runs until the user presses one of its buttons, while nothing else of the
// application takes input. Main thread only.
class Alerts {
 public:
  virtual ~Alerts() = default;
  // Shows the alert; `returned` runs on the main thread with the index of the pressed button.
  virtual void runModal(AlertContent alert, std::function<void(std::size_t button)> returned) = 0;
};

}  // namespace velmora
