/*
 * Finds where a view's first line of text sits by testing its concrete type, going down through
 * stacks to their first visible arranged view.
 */
#include "desktop/Baselines.h"

#include "desktop/HeadlessButton.h"
#include "desktop/HeadlessGridView.h"
#include "desktop/HeadlessLabel.h"
#include "desktop/HeadlessPopUpButton.h"
#include "platform/StackView.h"

namespace velmora::desktop {

namespace {

// A line of the font, centred in a box of the height.
double centredLineBaseline(double height, const Font& font, const PangoFonts& fonts) {
  const double lineHeight = fonts.lineHeight(font);
  return (height - lineHeight) / 2 + lineHeight + fonts.metrics(font).descender;
}

}  // namespace

double firstBaselineFromTop(const View& view, const PangoFonts& fonts) {
  if (const auto* label = dynamic_cast<const HeadlessLabel*>(&view)) {
    return fonts.lineHeight(label->font()) + fonts.metrics(label->font()).descender;
  }
  if (const auto* button = dynamic_cast<const HeadlessButton*>(&view)) {
    // Buttons are measured with the default Font, not with a font of their own.
    return centredLineBaseline(button->fittingSize().height, Font{}, fonts);
  }
  if (const auto* popUp = dynamic_cast<const HeadlessPopUpButton*>(&view)) {
    return popUp->firstBaselineFromTop();
  }
  if (const auto* grid = dynamic_cast<const HeadlessGridView*>(&view)) {
    return grid->firstBaselineFromTop();
  }
  if (const auto* stack = dynamic_cast<const StackView*>(&view)) {
    for (const View* arranged : stack->arrangedSubviews()) {
      if (!arranged->isHidden()) {
        // Only the first arranged view that is not hidden counts, shifted down by the stack's top
        // inset; a stack with none falls through to zero.
        return stack->edgeInsets().top + firstBaselineFromTop(*arranged, fonts);
      }
    }
  }
  return 0;
}

}  // namespace velmora::desktop
