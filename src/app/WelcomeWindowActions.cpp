// The script's welcome window: its buttons clicked by title, Return pressed while it has the
// keyboard, and what it shows printed whenever that changes.
#include <iostream>

#include "app/SimulatedMac.h"

namespace velmora::app {
namespace {

// The buttons of the window that show, as "[Done]" side by side, in their order.
std::string shownButtons(const WelcomeWindow& welcome) {
  std::string shown;
  for (const Button* button : {&welcome.sequences(), &welcome.askAgain(), &welcome.openSettings(),
                               &welcome.troubleshooting(), &welcome.writeIn(), &welcome.done()}) {
    if (!button->isHiddenOrHasHiddenAncestor()) {
      shown += (shown.empty() ? "[" : " [") + button->title() + "]";
    }
  }
  return shown;
}

// Each line of the text indented under the heading; paragraphs keep their empty line.
std::string indented(const std::string& text) {
  std::string lines = "    ";
  for (char c : text) {
    lines += c;
    if (c == '\n') {
      lines += "    ";
    }
  }
  return lines;
}

}  // namespace

bool SimulatedMac::welcomeAction(const ScriptAction& action) {
  WelcomeWindow& welcome = velmora_->delegate.welcome;
  if (!welcome.window().isVisible()) {
    return false;
  }
  auto& window = dynamic_cast<desktop::HeadlessWindow&>(welcome.window());
  if (action.verb == "click" && !action.rest.empty()) {
    for (Button* button : {&welcome.sequences(), &welcome.askAgain(), &welcome.openSettings(),
                           &welcome.troubleshooting(), &welcome.writeIn(), &welcome.done()}) {
      if (button->title() == action.rest && !button->isHiddenOrHasHiddenAncestor()) {
        button->performClick();
        return true;
      }
    }
    return false;
  }
  if (action.verb == "return" && action.rest.empty() && windows_.isActive() &&
      windows_.keyWindow() == &window) {
    window.pressKey(KeyEquivalent::returnKey);
    return true;
  }
  return false;
}

void SimulatedMac::printWelcome() {
  const WelcomeWindow& welcome = velmora_->delegate.welcome;
  std::string shown;
  if (welcome.window().isVisible()) {
    // What the window did as it came forward, whatever took the keyboard since.
    const bool tookKeyboard =
        dynamic_cast<const desktop::HeadlessWindow&>(welcome.window()).tookKeyboard();
    const auto front = workspace_.frontmostApplication();
    const std::string keeps = front ? front->name + " keeps the keyboard" : "no keyboard";
    shown = "  welcome window: " + welcome.heading().text() + " (" +
            (tookKeyboard ? std::string("Velmora takes the keyboard") : keeps) + ")\n" +
            indented(welcome.text().text()) + "\n" +
            (welcome.loginNote().isHidden() ? "" : indented(welcome.loginNote().text()) + "\n") +
            "    " + shownButtons(welcome) + "\n";
  }
  printChange(shown, lastWelcome_, "  welcome window closed\n");
}

}  // namespace velmora::app
