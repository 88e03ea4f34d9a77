#pragma once

#include <functional>
#include <string>

#include "platform/Fonts.h"
#include "platform/SystemColor.h"
#include "platform/View.h"

namespace velmora {

// One line of text that the user edits. `onChange` runs after every change the user makes (not
// after `setText`). Made by the window system, empty, in the system font of 13 points.
class TextField : public View {
 public:
  virtual const std::string& text() const = 0;
  virtual void setText(std::string text) = 0;
  // Shown in a faint colour while the field is empty.
  virtual const std::string& placeholder() const = 0;
  virtual void setPlaceholder(std::string placeholder) = 0;
  virtual SystemColor textColor() const = 0;
  virtual void setTextColor(SystemColor color) = 0;
  virtual void setOnChange(std::function<void()> onChange) = 0;
  bool acceptsFirstResponder() const override { return true; }
};

}  // namespace velmora
