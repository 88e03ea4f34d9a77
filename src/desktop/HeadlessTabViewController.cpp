/*
 * Connects a tab controller with its view. HeadlessTabView shows one pane at a time and measures
 * itself by that pane, while HeadlessTabViewController keeps the items and the selection and
 * builds its view lazily. Selecting an item directly, by label or on the first addition shows that
 * item's controller view as the pane and sets the window title to its label. drawToolbar paints
 * the items centred in a strip, the selected one highlighted and tinted.
 */
#include "desktop/HeadlessTabViewController.h"

#include <algorithm>

#include "desktop/ImageDrawing.h"
#include "desktop/SystemColors.h"
#include "platform/Path.h"
#include "platform/Window.h"

namespace velmora::desktop {

namespace {

constexpr double kSymbolSide = 20;
const Font kLabelFont{11, FontWeight::regular};

}  // namespace

Size HeadlessTabView::fittingSize() const {
  // With no pane the tab view takes no room.
  return pane_ ? pane_->constrainedFittingSize() : Size{};
}

double HeadlessTabView::fittingHeight(double width) const {
  if (!pane_) {
    return 0;
  }
  // A fixed height on the pane wins over its height at this width.
  return pane_->fixedHeight() ? *pane_->fixedHeight() : pane_->fittingHeight(width);
}

void HeadlessTabView::layOut() {
  if (pane_) {
    pane_->setFrame(bounds());
  }
}

void HeadlessTabView::showPane(const std::shared_ptr<View>& pane) {
  // Showing the same pane again changes nothing and does not redraw.
  if (pane_ == pane) {
    return;
  }
  if (pane_) {
    // The old pane is hidden but stays a subview, so switching back shows it again without adding
    // it twice.
    pane_->setHidden(true);
  }
  pane_ = pane;
  if (pane_) {
    const auto& shown = subviews();
    const bool added = std::find(shown.begin(), shown.end(), pane_) != shown.end();
    if (!added) {
      addSubview(pane_);
    }
    pane_->setHidden(false);
    // Laying out at once gives the new pane its frame before the next layout pass.
    layOut();
  }
  setNeedsDisplay();
}

HeadlessTabViewController::~HeadlessTabViewController() {
  // view_ is shared and may outlive the controller, so the destructor calls forgetController on
  // it.
  if (view_) {
    view_->forgetController();
  }
}

void HeadlessTabViewController::addTabViewItem(TabViewItem item) {
  items_.push_back(std::move(item));
  // The first item added becomes selected; if no view exists yet, view() shows it when it is
  // built.
  if (!selected_) {
    selected_ = 0;
    if (view_) {
      showSelected();
    }
  }
}

void HeadlessTabViewController::setSelectedTabViewItemIndex(std::size_t index) {
  // An index out of range is ignored, and the callback does not run.
  if (index >= items_.size()) {
    return;
  }
  selected_ = index;
  if (view_) {
    showSelected();
  }
  // The callback runs even when the index was already selected.
  if (onDidSelect_) {
    onDidSelect_(index);
  }
}

std::shared_ptr<View> HeadlessTabViewController::view() {
  if (!view_) {
    view_ = std::make_shared<HeadlessTabView>(*this);
    // The view is built first, because showSelected works on view_.
    showSelected();
  }
  return view_;
}

void HeadlessTabViewController::showSelected() {
  if (!selected_) {
    return;
  }
  const TabViewItem& item = items_[*selected_];
  // An item without a controller shows no pane: the old pane is hidden and nothing replaces it.
  view_->showPane(item.viewController ? item.viewController->view() : nullptr);
  // The title is set only when the view is in a window.
  if (Window* window = view_->window()) {
    window->setTitle(item.label);
  }
}

bool HeadlessTabViewController::clickItem(std::string_view label) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Of items with the same label, the first one is selected.
    if (items_[i].label == label) {
      setSelectedTabViewItemIndex(i);
      return true;
    }
  }
  return false;
}

void HeadlessTabViewController::drawToolbar(GraphicsContext& context, const Rect& area,
                                            Appearance appearance, const PangoFonts& fonts) const {
  // The items are centred: three items 70 wide make 210, starting 105 left of the middle.
  const double width = itemWidth * static_cast<double>(items_.size());
  double x = area.midX() - width / 2;
  for (std::size_t i = 0; i < items_.size(); ++i, x += itemWidth) {
    const TabViewItem& item = items_[i];
    const bool chosen = selected_ == i;
    // Each cell is inset 2 points on each side and 4 points top and bottom.
    const Rect cell{x + 2, area.minY() + 4, itemWidth - 4, area.height() - 8};
    if (chosen) {
      context.fill(Path::roundedRect(cell, 6, 6),
                   isDark(appearance) ? Color::white(1, 0.1) : Color::black(0.06));
    }
    // Opaque, as the tint takes the place of the symbol's colour rather than blending with it: the
    // secondary label colour as it looks over the toolbar.
    const Color grey = isDark(appearance) ? Color::white(0.62) : Color::white(0.45);
    const Color tint = chosen ? systemColor(SystemColor::controlAccent, appearance) : grey;
    if (item.image) {
      const Rect symbol{cell.midX() - kSymbolSide / 2, cell.maxY() - 4 - kSymbolSide, kSymbolSide,
                        kSymbolSide};
      // A template image takes the tint wherever it drew.
      context.saveState();
      // The transparency layer confines the sourceAtop tint to the symbol's own pixels and keeps
      // it off whatever lies beneath.
      context.beginTransparencyLayer();
      context.saveState();
      context.translateBy(symbol.minX(), symbol.minY());
      // The image is scaled to 20 by 20 whatever its proportions.
      context.scaleBy(kSymbolSide / item.image->size.width, kSymbolSide / item.image->size.height);
      drawImage(*item.image, context, {0, 0, item.image->size.width, item.image->size.height});
      // The scale is undone before the tint is filled, because the symbol's rectangle is given in
      // cell coordinates.
      context.restoreState();
      if (item.image->isTemplate) {
        context.setBlendMode(BlendMode::sourceAtop);
        context.fill(Path::rect(symbol), tint);
      }
      context.endTransparencyLayer();
      context.restoreState();
    }
    const double labelWidth = fonts.textWidth(item.label, kLabelFont);
    context.drawText(
        StyledText{item.label,
                   kLabelFont,
                   systemColor(chosen ? SystemColor::controlAccent : SystemColor::secondaryLabel,
                               appearance),
                   {}},
        {cell.midX() - labelWidth / 2, cell.minY() + 3});
  }
}

}  // namespace velmora::desktop
