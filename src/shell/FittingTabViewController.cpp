/*
 * Owns a tab view controller made by the window system and resizes the window to the selected
 * pane's fitting size each time a tab is selected. fitWindow can also be called directly, for
 * example once the window exists.
 */
#include "shell/FittingTabViewController.h"

#include "platform/Window.h"

namespace velmora {

FittingTabViewController::FittingTabViewController(WindowSystem& windows)
    : tabs_(windows.makeTabViewController()) {
  // The selected index is ignored: fitWindow reads the selection itself.
  tabs_->setOnDidSelect([this](std::size_t) { tabViewDidSelect(); });
}

void FittingTabViewController::tabViewDidSelect() {
  fitWindow();
}

void FittingTabViewController::fitWindow() {
  if (!tabs_->isViewLoaded()) {
    return;
  }
  Window* window = tabs_->view()->window();
  const auto selected = tabs_->selectedTabViewItemIndex();
  if (window == nullptr || !selected) {
    return;
  }
  const auto& pane = tabs_->tabViewItems()[*selected].viewController;
  if (!pane || !pane->isViewLoaded()) {
    return;
  }
  const Size content = pane->view()->constrainedFittingSize();
  const Rect old = window->frame();
  // Adds the window's frame around the pane's size; only the width and height are used. For an old
  // frame at y 100 with height 400, the top is at 500, so a new height of 300 puts y at 200.
  const Rect sized = window->frameRectForContentRect({0, 0, content.width, content.height});
  // The top-left corner stays: the window grows or shrinks downwards and to the right.
  window->setFrame({old.minX(), old.maxY() - sized.height(), sized.width(), sized.height()}, true);
}

}  // namespace velmora
