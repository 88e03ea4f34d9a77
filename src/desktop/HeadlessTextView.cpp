/*
 * Implements a wrapped plain-text view and the scroll view that holds it. Every user edit on the
 * text view goes through change, which pushes the old text onto the undo stack when undo is
 * allowed, then redraws and notifies. setText replaces the text without recording or notifying.
 * The scroll view sizes and places its single document view from that view's fitting height, at
 * the width inside the optional one-point border.
 */
#include "desktop/HeadlessTextView.h"

#include <algorithm>

#include "desktop/ControlDrawing.h"
#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

void HeadlessTextView::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void HeadlessTextView::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void HeadlessTextView::setAllowsUndo(bool allows) {
  allowsUndo_ = allows;
  // Turning undo off drops every recorded state, so undo returns false until new edits are
  // recorded.
  if (!allows) {
    undoStack_.clear();
  }
}

void HeadlessTextView::setTextContainerInset(Size inset) {
  inset_ = inset;
  setNeedsDisplay();
}

void HeadlessTextView::change(std::string text) {
  if (allowsUndo_) {
    undoStack_.push_back(std::move(text_));
  }
  text_ = std::move(text);
  setNeedsDisplay();
  if (onChange_) {
    onChange_();
  }
}

void HeadlessTextView::insertText(std::string_view text) {
  change(text_ + std::string(text));
}

void HeadlessTextView::deleteBackward() {
  if (!text_.empty()) {
    change(std::string(withoutLastCharacter(text_)));
  }
}

// Each undo restores one earlier text and records nothing itself, so repeated undos walk back
// through the edits with no redo.
bool HeadlessTextView::undo() {
  if (undoStack_.empty()) {
    return false;
  }
  text_ = std::move(undoStack_.back());
  undoStack_.pop_back();
  setNeedsDisplay();
  if (onChange_) {
    onChange_();
  }
  return true;
}

Size HeadlessTextView::fittingSize() const {
  // The very wide limit means lines break only at explicit line breaks, and the widest such line
  // sets the width.
  const std::vector<std::string> lines = fonts_.wrappedLines(text_, font_, 1e6);
  double widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, fonts_.textWidth(line, font_));
  }
  return {widest + 2 * inset_.width,
          fonts_.lineHeight(font_) * static_cast<double>(lines.size()) + 2 * inset_.height};
}

double HeadlessTextView::fittingHeight(double width) const {
  const auto lines = fonts_.wrappedLines(text_, font_, std::max(1.0, width - 2 * inset_.width));
  return fonts_.lineHeight(font_) * static_cast<double>(lines.size()) + 2 * inset_.height;
}

void HeadlessTextView::draw(GraphicsContext& context) {
  const Color color = systemColor(SystemColor::label, effectiveAppearance());
  const double lineHeight = fonts_.lineHeight(font_);
  // The origin is at the bottom left, so drawing starts under the top inset and steps down one
  // line height before each line.
  double y = bounds().height() - inset_.height;
  for (const std::string& line :
       fonts_.wrappedLines(text_, font_, std::max(1.0, bounds().width() - 2 * inset_.width))) {
    y -= lineHeight;
    context.drawText(StyledText{line, font_, color, {}}, {inset_.width, y});
  }
}

HeadlessScrollView::HeadlessScrollView(std::shared_ptr<View> document) : document_(document.get()) {
  addSubview(std::move(document));
}

void HeadlessScrollView::setBezelBorder(bool bezel) {
  hasBezelBorder_ = bezel;
  layOut();
  setNeedsDisplay();
}

Size HeadlessScrollView::fittingSize() const {
  const Size inner = document_->fittingSize();
  return {inner.width + 2 * border(), inner.height + 2 * border()};
}

double HeadlessScrollView::fittingHeight(double width) const {
  return document_->fittingHeight(std::max(0.0, width - 2 * border())) + 2 * border();
}

void HeadlessScrollView::layOut() {
  const double width = std::max(0.0, bounds().width() - 2 * border());
  const double visible = std::max(0.0, bounds().height() - 2 * border());
  // The document is at least as tall as the visible area. Its y of border + visible − height puts
  // its top at the visible top: with visible 100, content 300 and border 1, y = −199, so the
  // overflow hangs below.
  const double height = std::max(visible, document_->fittingHeight(width));
  document_->setFrame({border(), border() + visible - height, width, height});
}

void HeadlessScrollView::draw(GraphicsContext& context) {
  if (hasBezelBorder_) {
    drawTextBox(context, bounds(), effectiveAppearance());
  } else {
    context.fill(Path::rect(bounds()),
                 systemColor(SystemColor::textBackground, effectiveAppearance()));
  }
}

}  // namespace velmora::desktop
