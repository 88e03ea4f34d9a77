#pragma once

#include <string>

#include "platform/Fonts.h"
#include "platform/View.h"

namespace velmora {

// One line of text that the user reads but cannot edit or select. Its fitting size is its text
// set on one line in its font. Made by the window system; the system font of 13 points at first.
class Label : public View {
 public:
  virtual const std::string& text() const = 0;
  virtual void setText(std::string text) = 0;
  virtual const Font& font() const = 0;
  virtual void setFont(const Font& font) = 0;
};

}  // namespace velmora
