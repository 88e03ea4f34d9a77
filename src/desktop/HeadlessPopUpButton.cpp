/*
 * Holds a pop-up button's titles and selection and sizes it to its widest title plus the text
 * inset and the arrow's room, at a fixed height. draw paints the rounded box, the accent-coloured
 * double arrow and the selected title. choose is the scripted path: it selects by title and then
 * runs the action, whereas selectItem alone never runs it.
 */
#include "desktop/HeadlessPopUpButton.h"

#include <algorithm>
#include <cmath>

#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

namespace {

constexpr double kHeight = 22;
constexpr double kTextInset = 9;
// The double arrow's room at the right end.
constexpr double kArrowWidth = 22;

}  // namespace

void HeadlessPopUpButton::addItems(const std::vector<std::string>& titles) {
  titles_.insert(titles_.end(), titles.begin(), titles.end());
  // Only the first non-empty addition selects item 0; later additions keep the current selection.
  if (!selected_ && !titles_.empty()) {
    selected_ = 0;
  }
  setNeedsDisplay();
}

void HeadlessPopUpButton::selectItem(std::size_t index) {
  // An index out of range is ignored without redisplay.
  if (index < titles_.size()) {
    selected_ = index;
    setNeedsDisplay();
  }
}

bool HeadlessPopUpButton::choose(std::string_view title) {
  const auto found = std::find(titles_.begin(), titles_.end(), title);
  // A hidden button, or one with a hidden ancestor, refuses before anything is selected, so the
  // action cannot run.
  if (found == titles_.end() || isHiddenOrHasHiddenAncestor()) {
    return false;
  }
  selectItem(static_cast<std::size_t>(found - titles_.begin()));
  if (action_) {
    action_();
  }
  return true;
}

double HeadlessPopUpButton::firstBaselineFromTop() const {
  const double lineHeight = fonts_.lineHeight(font);
  // The title's line is centred in the 22-point height: a line height of 16 gives 3 + 16 = 19
  // before the font's descender is added.
  return (kHeight - lineHeight) / 2 + lineHeight + fonts_.metrics(font).descender;
}

Size HeadlessPopUpButton::fittingSize() const {
  double widest = 0;
  for (const std::string& title : titles_) {
    widest = std::max(widest, fonts_.textWidth(title, font));
  }
  // Width is the widest title plus 9, 22 and 4, rounded up: a widest title of 60.3 gives 95.3, so
  // the button is 96 wide.
  return {std::ceil(widest + kTextInset + kArrowWidth + 4), kHeight};
}

void HeadlessPopUpButton::draw(GraphicsContext& context) {
  const Appearance appearance = effectiveAppearance();
  const bool dark = isDark(appearance);
  // Insetting by half a point keeps the one-point stroke inside the bounds.
  const Rect box = bounds().insetBy(0.5, 0.5);
  context.fill(Path::roundedRect(box, 5, 5), dark ? Color::white(1, 0.25) : Color::white(1));
  context.stroke(Path::roundedRect(box, 5, 5), dark ? Color::white(1, 0.1) : Color::black(0.18), 1);
  // The arrow's box sits 3 points in from the right, top and bottom edges.
  const Rect arrows{bounds().maxX() - kArrowWidth + 3, 3, kArrowWidth - 6, bounds().height() - 6};
  context.fill(Path::roundedRect(arrows, 4, 4),
               systemColor(SystemColor::controlAccent, appearance));
  const Color white = Color::white(1);
  Path up;
  // Two open chevrons, one above the box's middle and one below, make the double arrow.
  up.moveTo({arrows.midX() - 3, arrows.midY() + 1.5});
  up.lineTo({arrows.midX(), arrows.midY() + 4.5});
  up.lineTo({arrows.midX() + 3, arrows.midY() + 1.5});
  context.stroke(up, white, 1.5);
  Path down;
  down.moveTo({arrows.midX() - 3, arrows.midY() - 1.5});
  down.lineTo({arrows.midX(), arrows.midY() - 4.5});
  down.lineTo({arrows.midX() + 3, arrows.midY() - 1.5});
  context.stroke(down, white, 1.5);
  // With no items there is no selection, and only the box and arrows are drawn.
  if (selected_) {
    context.drawText(
        StyledText{titles_[*selected_], font, systemColor(SystemColor::label, appearance), {}},
        {kTextInset, (bounds().height() - fonts_.lineHeight(font)) / 2});
  }
}

}  // namespace velmora::desktop
