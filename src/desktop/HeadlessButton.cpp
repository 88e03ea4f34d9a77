/*
 * Sizes, draws and clicks the headless push buttons, check boxes and radio buttons. Sizes and text
 * positions come from the borrowed PangoFonts' text width and line height; each state setter asks
 * for a redraw. A click changes the state first, then turns off radio siblings and only then calls
 * the action, so the action sees the new state. Drawing picks one of three paths: borderless push
 * (bare title), push (rounded box, accent fill when it is the enabled default) and mark (check box
 * or radio with its title beside it).
 */
#include "desktop/HeadlessButton.h"

#include <algorithm>

#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

namespace {

// Room left and right of a push button's title; the minimum width and height apply after it.
constexpr double kPushPadding = 14;
constexpr double kPushMinimumWidth = 64;
constexpr double kPushHeight = 22;
// Check boxes and radio buttons draw a square mark this size, then leave this gap before the
// title.
constexpr double kMarkSize = 14;
constexpr double kMarkGap = 5;

}  // namespace

HeadlessButton::HeadlessButton(const PangoFonts& fonts, ButtonKind kind, std::string title)
    : fonts_(fonts), kind_(kind), title_(std::move(title)) {}

void HeadlessButton::setTitle(std::string title) {
  // Each state setter here asks for a redraw; setKeyEquivalent and setBezelStyle do not.
  title_ = std::move(title);
  setNeedsDisplay();
}

void HeadlessButton::setOn(bool on) {
  isOn_ = on;
  setNeedsDisplay();
}

void HeadlessButton::setEnabled(bool enabled) {
  isEnabled_ = enabled;
  setNeedsDisplay();
}

void HeadlessButton::setContentTint(std::optional<SystemColor> color) {
  contentTint_ = color;
  setNeedsDisplay();
}

void HeadlessButton::performClick() {
  // A disabled or hidden button ignores the click entirely: no state change and no action.
  if (!isEnabled_ || isHiddenOrHasHiddenAncestor()) {
    return;
  }
  // A check box flips, a radio turns on and turns its siblings off; a push button's state is left
  // as it is.
  if (kind_ == ButtonKind::checkbox) {
    setOn(!isOn_);
  } else if (kind_ == ButtonKind::radio) {
    setOn(true);
    turnOffSiblings();
  }
  if (action_) {
    action_();
  }
}

// Radio buttons side by side in one view form one choice.
void HeadlessButton::turnOffSiblings() {
  // A radio with no superview has no siblings to turn off.
  if (superview() == nullptr) {
    return;
  }
  for (const auto& sibling : superview()->subviews()) {
    // Only radio HeadlessButtons sharing this superview are turned off; radios in other views stay
    // as they are.
    auto* radio = dynamic_cast<HeadlessButton*>(sibling.get());
    if (radio != nullptr && radio != this && radio->kind_ == ButtonKind::radio) {
      radio->setOn(false);
    }
  }
}

Size HeadlessButton::fittingSize() const {
  const double titleWidth = fonts_.textWidth(title_, font_);
  const double lineHeight = fonts_.lineHeight(font_);
  if (kind_ == ButtonKind::push && bezelStyle_ == BezelStyle::borderless) {
    // A borderless push button is exactly its title, with no padding or minimum.
    return {titleWidth, lineHeight};
  }
  if (kind_ == ButtonKind::push) {
    // A title 30 wide with a 15-high line gives max(64, 30 + 28) = 64 by max(22, 19) = 22.
    return {std::max(kPushMinimumWidth, titleWidth + 2 * kPushPadding),
            std::max(kPushHeight, lineHeight + 4)};
  }
  // Check box and radio: 14 + 5 + title width wide, at least as tall as the mark.
  return {kMarkSize + kMarkGap + titleWidth, std::max(kMarkSize, lineHeight)};
}

void HeadlessButton::draw(GraphicsContext& context) {
  const Appearance appearance = effectiveAppearance();
  if (kind_ == ButtonKind::push && bezelStyle_ == BezelStyle::borderless) {
    drawBorderless(context, appearance);
    return;
  }
  if (kind_ == ButtonKind::push) {
    drawPush(context, appearance);
    return;
  }
  drawMark(context, appearance);
  const Color color =
      systemColor(isEnabled_ ? SystemColor::label : SystemColor::tertiaryLabel, appearance);
  // The title is centred vertically in the bounds and starts just after the mark and its gap.
  const double y = (bounds().height() - fonts_.lineHeight(font_)) / 2;
  context.drawText(StyledText{title_, font_, color, {}}, {kMarkSize + kMarkGap, y});
}

void HeadlessButton::drawPush(GraphicsContext& context, Appearance appearance) {
  const bool dark = isDark(appearance);
  // A disabled default button loses the accent and is drawn as an ordinary one.
  const bool accent = isDefault() && isEnabled_;
  // Inset by half the 1-point stroke width so the outline stays within the bounds.
  const Rect box = bounds().insetBy(0.5, 0.5);
  const double radius = bezelStyle_ == BezelStyle::rounded ? 6 : 5;
  const Color fill = accent ? systemColor(SystemColor::controlAccent, appearance)
                            : (dark ? Color::white(1, 0.25) : Color::white(1));
  context.fill(Path::roundedRect(box, radius, radius), fill);
  // Only the non-accent button gets an outline.
  if (!accent) {
    context.stroke(Path::roundedRect(box, radius, radius),
                   dark ? Color::white(1, 0.1) : Color::black(0.18), 1);
  }
  Color text = accent ? Color::white(1) : systemColor(SystemColor::label, appearance);
  if (!isEnabled_) {
    // Disabled overrides both the accent's white text and the label colour.
    text = systemColor(SystemColor::tertiaryLabel, appearance);
  }
  const double width = fonts_.textWidth(title_, font_);
  // Centred in both directions: 80 wide with a 40-wide title starts at x = 20.
  context.drawText(
      StyledText{title_, font_, text, {}},
      {(bounds().width() - width) / 2, (bounds().height() - fonts_.lineHeight(font_)) / 2});
}

void HeadlessButton::drawBorderless(GraphicsContext& context, Appearance appearance) {
  // The content tint applies only here, to an enabled borderless push button; disabled always uses
  // the tertiary label colour.
  const SystemColor color =
      isEnabled_ ? contentTint_.value_or(SystemColor::label) : SystemColor::tertiaryLabel;
  context.drawText(StyledText{title_, font_, systemColor(color, appearance), {}},
                   {0, (bounds().height() - fonts_.lineHeight(font_)) / 2});
}

void HeadlessButton::drawMark(GraphicsContext& context, Appearance appearance) {
  // A 13 × 13 mark, offset half a point for its 1-point outline and centred vertically.
  const Rect mark{0.5, (bounds().height() - kMarkSize) / 2 + 0.5, kMarkSize - 1, kMarkSize - 1};
  const double radius = kind_ == ButtonKind::radio ? kMarkSize / 2 : 3;
  const Color accent = systemColor(SystemColor::controlAccent, appearance);
  // A mark that is on but disabled is drawn as the empty box, and its sign below takes the
  // secondary label colour.
  if (isOn_ && isEnabled_) {
    context.fill(Path::roundedRect(mark, radius, radius), accent);
  } else {
    context.fill(Path::roundedRect(mark, radius, radius),
                 isDark(appearance) ? Color::white(1, 0.2) : Color::white(1));
    context.stroke(Path::roundedRect(mark, radius, radius),
                   isDark(appearance) ? Color::white(1, 0.2) : Color::black(0.25), 1);
  }
  if (!isOn_) {
    return;
  }
  const Color sign =
      isEnabled_ ? Color::white(1) : systemColor(SystemColor::secondaryLabel, appearance);
  if (kind_ == ButtonKind::radio) {
    // Insetting the 13-wide mark by 4.5 on each side leaves a dot 4 wide.
    const Rect dot = mark.insetBy(4.5, 4.5);
    context.fill(Path::roundedRect(dot, dot.width() / 2, dot.height() / 2), sign);
    return;
  }
  // The tick is three points stroked 2 wide in the sign colour.
  Path tick;
  tick.moveTo({mark.minX() + 3, mark.midY()});
  tick.lineTo({mark.minX() + 5.5, mark.minY() + 3});
  tick.lineTo({mark.maxX() - 3, mark.maxY() - 3});
  context.stroke(tick, sign, 2);
}

}  // namespace velmora::desktop
