#include "desktop/HeadlessLabel.h"

#include <utility>

namespace velmora::desktop {

HeadlessLabel::HeadlessLabel(const PangoFonts& fonts, std::string text)
    : fonts_(fonts), text_(std::move(text)) {}

void HeadlessLabel::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void HeadlessLabel::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

Size HeadlessLabel::fittingSize() const {
  return {fonts_.textWidth(text_, font_), fonts_.lineHeight(font_)};
}

void HeadlessLabel::draw(GraphicsContext& context) {
  const Color color = isDark(effectiveAppearance()) ? Color::white(1, 0.85) : Color::black(0.85);
  context.drawText(StyledText{text_, font_, color, {}},
                   {0, bounds().height() - fonts_.lineHeight(font_)});
}

}  // namespace velmora::desktop
