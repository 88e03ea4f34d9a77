/*
 * Renders a window's view tree as plain text lines. describe walks the content view depth first
 * through collect, which takes each view's own text from controlText and goes no deeper once a
 * view yields some. A horizontal stack instead joins its subviews' lines into a single row. The
 * window's first responder is passed down so the text control that has the keyboard can show the
 * mark.
 */
#include "desktop/WindowText.h"

#include <vector>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/StackView.h"
#include "platform/TextField.h"
#include "platform/TextView.h"

namespace velmora::desktop {
namespace {

// A multi-line text on one line: each line feed shown as "↵".
std::string oneLine(const std::string& text) {
  // For example "a\nb" becomes "a↵b"; every other byte, carriage returns included, passes through
  // unchanged.
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "\u21b5";
    } else {
      line.push_back(c);
    }
  }
  return line;
}

std::string red(SystemColor color) {
  return color == SystemColor::systemRed ? " (red)" : "";
}

std::string editable(const std::string& text, const std::string& placeholder, bool hasKeyboard,
                     SystemColor color) {
  // The placeholder stands in only for an empty control that lacks the keyboard, so a focused
  // empty field shows "[|]" rather than its placeholder.
  if (text.empty() && !hasKeyboard && !placeholder.empty()) {
    return "(" + placeholder + ")";
  }
  // The "|" always follows the whole text, so "ab" with the keyboard gives "[ab|]".
  return "[" + oneLine(text) + (hasKeyboard ? "|" : "") + "]" + red(color);
}

std::string button(const Button& control) {
  std::string shown;
  switch (control.kind()) {
    case ButtonKind::checkbox:
      shown = (control.isOn() ? "[x] " : "[ ] ") + control.title();
      break;
    case ButtonKind::radio:
      shown = (control.isOn() ? "(\u2022) " : "( ) ") + control.title();
      break;
    case ButtonKind::push:
      shown = "[" + control.title() + "]";
      break;
  }
  return control.isEnabled() ? shown : shown + " (disabled)";
}

// The view's own text when it is a control; empty for views that only hold others.
std::string controlText(const View& view, const View* keyboard) {
  if (const auto* label = dynamic_cast<const Label*>(&view)) {
    // An empty label yields no text, so collect goes on into the label's subviews instead of
    // printing a line.
    return label->text().empty() ? "" : oneLine(label->text()) + red(label->textColor());
  }
  if (const auto* field = dynamic_cast<const TextField*>(&view)) {
    return editable(field->text(), field->placeholder(), keyboard == &view, field->textColor());
  }
  if (const auto* text = dynamic_cast<const TextView*>(&view)) {
    // Text views have no placeholder and are never marked red.
    return editable(text->text(), "", keyboard == &view, SystemColor::label);
  }
  if (const auto* control = dynamic_cast<const Button*>(&view)) {
    return button(*control);
  }
  return "";
}

// The lines of the view's shown controls, in the order of the views.
void collect(const View& view, const View* keyboard, std::vector<std::string>& lines) {
  // Skipping here drops the whole subtree, including subviews that are not hidden themselves.
  if (view.isHidden()) {
    return;
  }
  // A control's own text ends the walk at that view, so its subviews are never printed.
  if (std::string own = controlText(view, keyboard); !own.empty()) {
    lines.push_back(std::move(own));
    return;
  }
  const auto* stack = dynamic_cast<const StackView*>(&view);
  // The subviews' lines become pieces of one row joined by two spaces, so buttons OK and Cancel
  // give "[OK]  [Cancel]"; a row with nothing shown adds no line.
  if (stack && stack->orientation() == StackOrientation::horizontal) {
    std::vector<std::string> row;
    for (const auto& subview : view.subviews()) {
      collect(*subview, keyboard, row);
    }
    std::string line;
    for (const std::string& piece : row) {
      line += (line.empty() ? "" : "  ") + piece;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
    }
    return;
  }
  for (const auto& subview : view.subviews()) {
    collect(*subview, keyboard, lines);
  }
}

}  // namespace

std::string describe(const Window& window, const std::string& indent) {
  std::string text = indent + "window \"" + window.title() + "\"\n";
  if (const View* content = window.contentView()) {
    std::vector<std::string> lines;
    // The first responder is compared by address with each view to decide where the keyboard mark
    // goes.
    collect(*content, window.firstResponder(), lines);
    for (const std::string& line : lines) {
      text += indent + "  " + line + "\n";
    }
  }
  return text;
}

}  // namespace velmora::desktop
