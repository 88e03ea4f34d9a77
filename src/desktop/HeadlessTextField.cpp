#include "desktop/HeadlessTextField.h"

#include <algorithm>

#include "desktop/ControlDrawing.h"
#include "desktop/SystemColors.h"

namespace velmora::desktop {

namespace {

// Room between the box and its text.
constexpr double kPaddingX = 4;
constexpr double kPaddingY = 3;
// The width of an empty field, as wide as a short word or two.
constexpr double kMinimumWidth = 96;

}  // namespace

void HeadlessTextField::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void HeadlessTextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void HeadlessTextField::setTextColor(SystemColor color) {
  color_ = color;
  setNeedsDisplay();
}

void HeadlessTextField::insertText(std::string_view text) {
  // One line only: a line break that comes with pasted text becomes a space.
  for (char c : text) {
    text_.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  changed();
}

void HeadlessTextField::deleteBackward() {
  if (text_.empty()) {
    return;
  }
  text_.resize(withoutLastCharacter(text_).size());
  changed();
}

void HeadlessTextField::changed() {
  setNeedsDisplay();
  if (onChange_) {
    onChange_();
  }
}

Size HeadlessTextField::fittingSize() const {
  const double shown = fonts_.textWidth(text_.empty() ? placeholder_ : text_, font_);
  return {std::max(kMinimumWidth, shown) + 2 * kPaddingX, fonts_.lineHeight(font_) + 2 * kPaddingY};
}

void HeadlessTextField::draw(GraphicsContext& context) {
  const Appearance appearance = effectiveAppearance();
  drawTextBox(context, bounds(), appearance);
  const bool empty = text_.empty();
  const Color color = systemColor(empty ? SystemColor::tertiaryLabel : color_, appearance);
  const double y = (bounds().height() - fonts_.lineHeight(font_)) / 2;
  context.saveState();
  context.clip(bounds().insetBy(kPaddingX, 0));
  context.drawText(StyledText{empty ? placeholder_ : text_, font_, color, {}}, {kPaddingX, y});
  context.restoreState();
}

}  // namespace velmora::desktop
