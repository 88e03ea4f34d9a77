/*
 * Keeps modal alerts on a stack: the newest alert is the one on screen. answer() takes it off the
 * stack when a button title matches, and posts the alert's callback with that button's index to
 * the main queue.
 */
#include "desktop/ScriptedAlerts.h"

#include <cctype>

namespace velmora::desktop {
namespace {

// Case folding is byte by byte through tolower, so only single-byte letters compare without case.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void ScriptedAlerts::runModal(AlertContent alert, std::function<void(std::size_t)> returned) {
  if (alert.buttons.empty()) {
    alert.buttons.push_back("OK");  // an alert without buttons gets the system's OK
  }
  open_.push_back({std::move(alert), std::move(returned)});
  if (onShown) {
    onShown(open_.back().alert);
  }
}

std::optional<AlertContent> ScriptedAlerts::current() const {
  if (open_.empty()) {
    return std::nullopt;
  }
  return open_.back().alert;
}

bool ScriptedAlerts::answer(const std::string& button) {
  if (open_.empty()) {
    return false;
  }
  const std::vector<std::string>& buttons = open_.back().alert.buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The first button whose title matches wins.
    if (sameIgnoringCase(buttons[i], button)) {
      // The alert comes off the stack before its answer is posted, so current() already shows the
      // alert beneath it.
      Open answered = std::move(open_.back());
      open_.pop_back();
      mainQueue_.post([returned = std::move(answered.returned), i] {
        // An alert given an empty callback is still removed, and nothing runs.
        if (returned) {
          returned(i);
        }
      });
      return true;
    }
  }
  return false;
}

}  // namespace velmora::desktop
