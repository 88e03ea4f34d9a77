// The script's hands on an alert that Velmora runs with controls of its own, such as the question
// asked on quitting: choosing an answer, typing a comment and pressing a button.
#include <iostream>
#include <string>

#include "app/SimulatedMac.h"
#include "desktop/ViewSearch.h"

namespace velmora::app {
namespace {

// Every button of the view's tree, in the order the views were added.
void collectButtons(View& view, std::vector<Button*>& buttons) {
  if (auto* button = dynamic_cast<Button*>(&view)) {
    buttons.push_back(button);
  }
  for (const auto& subview : view.subviews()) {
    collectButtons(*subview, buttons);
  }
}

}  // namespace

// The alert as the user sees it: its texts, its choices with the chosen one marked, the text
// field, and its buttons, the greyed ones in parentheses.
void printAlert(desktop::HeadlessAlert& alert) {
  std::cout << "  alert: " << alert.messageText() << "\n    " << alert.informativeText() << "\n";
  if (View* accessory = alert.accessoryView()) {
    std::vector<Button*> controls;
    collectButtons(*accessory, controls);
    for (Button* control : controls) {
      std::cout << "    " << (control->isOn() ? "(•) " : "( ) ") << control->title() << "\n";
    }
    if (auto* field = desktop::findView<TextField>(*accessory)) {
      std::cout << "    [" << (field->text().empty() ? field->placeholder() : field->text())
                << "]\n";
    }
  }
  std::cout << "    buttons:";
  for (const auto& button : alert.buttons()) {
    std::cout << (button->isEnabled() ? " [" : " ([") << button->title()
              << (button->isEnabled() ? "]" : "])");
  }
  // In real time an alert may come between actions.
  std::cout << "\n" << std::flush;
}

void SimulatedMac::letQuitEnd() {
  if (velmora_->application.awaitsReply() && windows_.runningAlert() == nullptr) {
    passTime(std::chrono::milliseconds(1500));
    settle();
  }
}

bool SimulatedMac::alertAction(const ScriptAction& action) {
  desktop::HeadlessAlert* alert = windows_.runningAlert();
  if (alert == nullptr) {
    return false;
  }
  desktop::HeadlessWindow& window = *alert->window();
  View* accessory = alert->accessoryView();
  if (action.verb == "choose" && !action.rest.empty() && accessory != nullptr) {
    Button* choice = desktop::findButton(*accessory, action.rest);
    if (choice == nullptr) {
      std::cout << "  the alert has no choice \"" << action.rest << "\"\n";
      return true;
    }
    choice->performClick();
    printAlert(*alert);
    return true;
  }
  if (action.verb == "type" && !action.rest.empty() && accessory != nullptr) {
    // Typing goes into the alert's text field, as after a click into it.
    auto* field = desktop::findView<TextField>(*accessory);
    if (field == nullptr || !window.makeFirstResponder(field)) {
      return false;
    }
    window.type(action.rest);
    printAlert(*alert);
    return true;
  }
  if (action.verb == "answer" && !action.rest.empty()) {
    for (const auto& button : alert->buttons()) {
      if (lowerCase(button->title()) == action.what) {
        if (!button->isEnabled()) {
          std::cout << "  [" << button->title() << "] is greyed and cannot be pressed\n";
        }
        button->performClick();
        return true;
      }
    }
    std::cout << "  the alert has no button \"" << action.rest << "\"\n";
    return true;
  }
  if ((action.verb == "escape" || action.verb == "return") && action.rest.empty()) {
    if (!window.pressKey(action.verb == "escape" ? KeyEquivalent::escape
                                                 : KeyEquivalent::returnKey)) {
      std::cout << "  the alert takes no " << action.verb << " now\n";
    }
    return true;
  }
  return false;
}

}  // namespace velmora::app
