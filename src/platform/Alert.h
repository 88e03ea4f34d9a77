#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/View.h"

namespace velmora {

// How a modal alert ended: the first button answers this, the second one more, and so on.
using ModalResponse = long;
inline constexpr ModalResponse alertFirstButtonReturn = 1000;
// A modal alert that the application closed itself, with none of its buttons pressed.
inline constexpr ModalResponse modalAbortResponse = -1001;

// An alert that its owner builds and keeps: a message, an informative text, push buttons that
// stay live controls while the alert is open (they can be retitled, enabled and disabled), and a
// view of the owner's below the texts. Made by the window system. Main thread only.
class Alert {
 public:
  virtual ~Alert() = default;

  virtual const std::string& messageText() const = 0;
  virtual void setMessageText(std::string text) = 0;
  virtual const std::string& informativeText() const = 0;
  virtual void setInformativeText(std::string text) = 0;

  // Adds a push button after the others. The first one added is the default button, which
  // Return presses. Pressing any button ends the alert; its action belongs to the alert.
  virtual std::shared_ptr<Button> addButton(std::string title) = 0;
  virtual const std::vector<std::shared_ptr<Button>>& buttons() const = 0;

  // Shown between the texts and the buttons, at its own frame size.
  virtual void setAccessoryView(std::shared_ptr<View> view) = 0;
  virtual View* accessoryView() const = 0;

  // Shows the alert modally, in front of every window of the application and with the keyboard.
  // `returned` runs later, on the main thread, with the response of the pressed button.
  virtual void runModal(std::function<void(ModalResponse)> returned) = 0;
};

}  // namespace velmora
