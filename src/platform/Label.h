#pragma once

#include <string>

#include "platform/Fonts.h"
#include "platform/SystemColor.h"
#include "platform/View.h"

namespace velmora {

// Text that the user reads but cannot edit. Its fitting size is its text set on one line in its
// font; a wrapping label given a narrower width breaks its text into lines there. Made by the
// window system: one line, not selectable, the system font of 13 points in the label colour.
class Label : public View {
 public:
  virtual const std::string& text() const = 0;
  virtual void setText(std::string text) = 0;
  virtual const Font& font() const = 0;
  virtual void setFont(const Font& font) = 0;
  virtual SystemColor textColor() const = 0;
  virtual void setTextColor(SystemColor color) = 0;
  virtual bool wraps() const = 0;
  virtual void setWraps(bool wraps) = 0;
  // A selectable label lets the user select and copy its text.
  virtual bool isSelectable() const = 0;
  virtual void setSelectable(bool selectable) = 0;
};

}  // namespace velmora
