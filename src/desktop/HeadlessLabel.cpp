/*
 * Keeps a label's text, font, colour and wrapping, measures it with the shared Pango fonts and
 * draws its lines from the top of its bounds downward. Each setter that changes what shows marks
 * the label for redisplay.
 */
#include "desktop/HeadlessLabel.h"

#include <algorithm>
#include <utility>

#include "desktop/SystemColors.h"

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

void HeadlessLabel::setTextColor(SystemColor color) {
  color_ = color;
  setNeedsDisplay();
}

void HeadlessLabel::setWraps(bool wraps) {
  wraps_ = wraps;
  setNeedsDisplay();
}

std::vector<std::string> HeadlessLabel::linesAt(double width) const {
  // A non-wrapping label is split with a very large width, so the width of its bounds never breaks
  // its lines.
  return fonts_.wrappedLines(text_, font_, wraps_ ? width : 1e6);
}

std::vector<std::string> HeadlessLabel::lines() const {
  return linesAt(bounds().width());
}

Size HeadlessLabel::fittingSize() const {
  // The fitting size is always measured unwrapped, so its width is that of the longest line.
  const std::vector<std::string> lines = fonts_.wrappedLines(text_, font_, 1e6);
  double widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, fonts_.textWidth(line, font_));
  }
  return {widest, fonts_.lineHeight(font_) * static_cast<double>(lines.size())};
}

double HeadlessLabel::fittingHeight(double width) const {
  // Without wrapping, the height does not depend on the width.
  if (!wraps_) {
    return fittingSize().height;
  }
  return fonts_.lineHeight(font_) * static_cast<double>(linesAt(width).size());
}

void HeadlessLabel::draw(GraphicsContext& context) {
  const Color color = systemColor(color_, effectiveAppearance());
  const double lineHeight = fonts_.lineHeight(font_);
  // In unflipped coordinates y starts at the top edge and drops by one line before each line, so
  // each text origin sits at the bottom of its line.
  double y = bounds().height();
  for (const std::string& line : lines()) {
    y -= lineHeight;
    context.drawText(StyledText{line, font_, color, {}}, {0, y});
  }
}

}  // namespace velmora::desktop
