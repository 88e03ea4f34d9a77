#include "platform/View.h"

#include "platform/Window.h"

namespace velmora {

void View::draw(GraphicsContext&) {}

void View::display(GraphicsContext& context) {
  draw(context);
  needsDisplay_ = false;
  for (const auto& subview : subviews_) {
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
