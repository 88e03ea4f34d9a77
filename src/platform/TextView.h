#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Fonts.h"
#include "platform/Geometry.h"
#include "platform/View.h"

namespace velmora {

// Several lines of plain text that the user edits, wrapped at the view's width. `onChange` runs
// after every change the user makes, undoing included (not after `setText`).
class TextView : public View {
 public:
  virtual const std::string& text() const = 0;
  virtual void setText(std::string text) = 0;
  virtual const Font& font() const = 0;
  virtual void setFont(const Font& font) = 0;
  // Plain text keeps no fonts or styles of its own: pasted text takes the view's font.
  virtual bool isRichText() const = 0;
  virtual void setRichText(bool rich) = 0;
  virtual bool allowsUndo() const = 0;
  virtual void setAllowsUndo(bool allows) = 0;
  // Empty room between the view's edges and its text: width at both sides, height above and
  // below.
  virtual Size textContainerInset() const = 0;
  virtual void setTextContainerInset(Size inset) = 0;
  virtual void setOnChange(std::function<void()> onChange) = 0;
  // Takes back the user's last change; false when there is nothing to undo.
  virtual bool undo() = 0;
  bool acceptsFirstResponder() const override { return true; }
};

// A view that shows part of a larger document view and scrolls it.
class ScrollView : public View {
 public:
  virtual View* documentView() const = 0;
  // A bezel border: a sunken frame around the scrolled content.
  virtual bool hasBezelBorder() const = 0;
  virtual void setBezelBorder(bool bezel) = 0;
};

// A text view made together with the scroll view that holds it: the text view follows the
// scroll view's width and grows downwards with its text.
struct ScrollableTextView {
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<TextView> text;
};

}  // namespace velmora
