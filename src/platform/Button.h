#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/SystemColor.h"
#include "platform/View.h"

namespace velmora {

// What a button looks like and how it keeps its state: a push button runs its action; a check
// box flips between on and off and then runs it; a radio button turns on, and its siblings of
// the same action group off.
enum class ButtonKind { push, checkbox, radio };

// A key that presses a button from anywhere in its window.
enum class KeyEquivalent { none, returnKey, escape };

// A borderless button shows only its title, as a link in running text does.
enum class BezelStyle { regular, rounded, borderless };

class Button : public View {
 public:
  virtual ButtonKind kind() const = 0;
  virtual const std::string& title() const = 0;
  virtual void setTitle(std::string title) = 0;
  // On or off; only check boxes and radio buttons change it when clicked.
  virtual bool isOn() const = 0;
  virtual void setOn(bool on) = 0;
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual KeyEquivalent keyEquivalent() const = 0;
  virtual void setKeyEquivalent(KeyEquivalent key) = 0;
  virtual BezelStyle bezelStyle() const = 0;
  virtual void setBezelStyle(BezelStyle style) = 0;
  // The colour of the title in place of the button's own (a link's colour, say).
  virtual std::optional<SystemColor> contentTint() const = 0;
  virtual void setContentTint(std::optional<SystemColor> color) = 0;
  // What a click runs, after the button's own change of state.
  virtual void setAction(std::function<void()> action) = 0;
  // Clicks the button as the user would: nothing happens while it is disabled or hidden.
  virtual void performClick() = 0;
};

}  // namespace velmora
