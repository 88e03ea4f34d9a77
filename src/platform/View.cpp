/*
 * Implements the view tree: a view owns its subviews through shared pointers and points back to
 * its superview without owning it. setFrame runs layOut, which places the one pinned subview from
 * its insets, so a size change travels down through pinned subviews while fitting sizes travel up,
 * each level adding its insets. display draws depth first, and window and appearance lookups walk
 * up the tree.
 */
#include "platform/View.h"

#include <algorithm>

#include "platform/Precondition.h"
#include "platform/Window.h"

namespace velmora {

void View::draw(GraphicsContext&) {}

void View::setFrame(const Rect& frame) {
  frame_ = frame;
  layOut();
}

double View::fittingHeight(double) const {
  return fittingSize().height;
}

Size View::constrainedFittingSize() const {
  if (fixedWidth_) {
    // With a fixed width the height comes from fittingHeight at that width, so content that flows
    // into lines is measured at the width it gets; a fixed height still wins.
    return {*fixedWidth_, fixedHeight_ ? *fixedHeight_ : fittingHeight(*fixedWidth_)};
  }
  const Size natural = fittingSize();
  return {natural.width, fixedHeight_ ? *fixedHeight_ : natural.height};
}

void View::setHidden(bool hidden) {
  if (isHidden_ != hidden) {
    isHidden_ = hidden;
    // Only a real change marks the view for drawing again.
    setNeedsDisplay();
  }
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (const View* view = this; view != nullptr; view = view->superview_) {
    if (view->isHidden_) {
      return true;
    }
  }
  return false;
}

Size View::fittingSize() const {
  if (pinned_ == nullptr) {
    return {};
  }
  const Size inner = pinned_->fittingSize();
  return {inner.width + pinnedAt_.leading + pinnedAt_.trailing,
          inner.height + pinnedAt_.top + pinnedAt_.bottom};
}

void View::display(GraphicsContext& context) {
  draw(context);
  needsDisplay_ = false;
  for (const auto& subview : subviews_) {
    if (subview->isHidden()) {
      continue;
    }
    // Saving and restoring around each subview keeps its translation and clip from reaching the
    // siblings drawn after it.
    context.saveState();
    context.translateBy(subview->frame().minX(), subview->frame().minY());
    context.clip(subview->bounds());
    subview->display(context);
    context.restoreState();
  }
}

void View::addSubview(std::shared_ptr<View> view) {
  view->superview_ = this;
  subviews_.push_back(std::move(view));
  setNeedsDisplay();
}

void View::addSubview(std::shared_ptr<View> view, const EdgeInsets& pinnedAt) {
  precondition(pinned_ == nullptr, "a view holds one pinned subview at most");
  pinned_ = view.get();
  pinnedAt_ = pinnedAt;
  addSubview(std::move(view));
  // Lays out at once, so the pinned subview takes this view's current frame less the insets.
  layOut();
}

// Unflipped coordinates: the bottom inset is the subview's origin.
void View::layOut() {
  if (pinned_ == nullptr) {
    return;
  }
  // A 100 by 50 frame with insets of 10 all round gives the subview (10, 10, 80, 30); std::max
  // holds the size at zero when the insets exceed the frame.
  pinned_->setFrame({pinnedAt_.leading, pinnedAt_.bottom,
                     std::max(0.0, frame_.width() - pinnedAt_.leading - pinnedAt_.trailing),
                     std::max(0.0, frame_.height() - pinnedAt_.top - pinnedAt_.bottom)});
}

Window* View::window() const {
  const View* top = this;
  while (top->superview_ != nullptr) {
    top = top->superview_;
  }
  return top->window_;
}

Appearance View::effectiveAppearance() const {
  if (appearance_) {
    return *appearance_;
  }
  if (superview_ != nullptr) {
    return superview_->effectiveAppearance();
  }
  if (window_ != nullptr) {
    return window_->effectiveAppearance();
  }
  return Appearance::light;
}

}  // namespace velmora
