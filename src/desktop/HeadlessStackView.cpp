/*
 * Lays out a stack's arranged views along one axis. Only views that are not hidden take part, and
 * the gap after each comes from spacingAfter: a custom value for that view, or else the stack's
 * spacing. A vertical stack gives each row a width from rowWidth and a height from fittingHeight
 * at that width. A horizontal stack shares any spare width equally among stretching views that
 * have no fixed width. fittingSize and fittingHeight use the same helpers as layOut, so measuring
 * and laying out agree.
 */
#include "desktop/HeadlessStackView.h"

#include <algorithm>
#include <numeric>

namespace velmora::desktop {

void HeadlessStackView::setCustomSpacing(double spacing, const View& after) {
  // Keyed by the view's address, so the value follows that view object and nothing else.
  customSpacing_[&after] = spacing;
}

void HeadlessStackView::addArrangedSubview(std::shared_ptr<View> view) {
  // The raw pointer is taken before ownership moves into addSubview, which keeps the view alive.
  arranged_.push_back(view.get());
  addSubview(std::move(view));
}

std::vector<View*> HeadlessStackView::visibleArranged() const {
  std::vector<View*> visible;
  std::copy_if(arranged_.begin(), arranged_.end(), std::back_inserter(visible),
               [](View* view) { return !view->isHidden(); });
  return visible;
}

double HeadlessStackView::spacingAfter(const View* view) const {
  const auto custom = customSpacing_.find(view);
  return custom == customSpacing_.end() ? spacing_ : custom->second;
}

double HeadlessStackView::totalSpacing(const std::vector<View*>& views) const {
  double total = 0;
  // n visible views have n - 1 gaps; the last visible view's spacing never counts, nor does that
  // of a hidden view.
  for (std::size_t i = 0; i + 1 < views.size(); ++i) {
    total += spacingAfter(views[i]);
  }
  return total;
}

double HeadlessStackView::rowWidth(const View& view, double innerWidth) const {
  if (view.fixedWidth()) {
    return *view.fixedWidth();
  }
  // Fill stretches the row to the whole inner width; other alignments keep the fitting width,
  // capped at the inner width.
  if (alignment_ == StackAlignment::fill) {
    return innerWidth;
  }
  return std::min(view.fittingSize().width, innerWidth);
}

std::vector<double> HeadlessStackView::columnWidths(const std::vector<View*>& views,
                                                    std::optional<double> innerWidth) const {
  std::vector<double> widths;
  std::size_t stretching = 0;
  for (const View* view : views) {
    widths.push_back(view->fixedWidth() ? *view->fixedWidth() : view->fittingSize().width);
    // A fixed width keeps a view from stretching even when it asks to.
    if (view->stretches() && !view->fixedWidth()) {
      ++stretching;
    }
  }
  // When measuring (no inner width) or when nothing stretches, the natural widths stand and any
  // spare room stays at the end.
  if (!innerWidth || stretching == 0) {
    return widths;
  }
  const double used = std::accumulate(widths.begin(), widths.end(), 0.0) + totalSpacing(views);
  // With an inner width of 300, widths 50 and 70 and a gap of 8, 128 is used, so two stretching
  // views gain 86 each. The share is clamped at zero, so views are never shrunk.
  const double share = std::max(0.0, *innerWidth - used) / static_cast<double>(stretching);
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (views[i]->stretches() && !views[i]->fixedWidth()) {
      widths[i] += share;
    }
  }
  return widths;
}

double HeadlessStackView::naturalInnerWidth() const {
  const std::vector<View*> views = visibleArranged();
  if (orientation_ == StackOrientation::horizontal) {
    const std::vector<double> widths = columnWidths(views, std::nullopt);
    return std::accumulate(widths.begin(), widths.end(), 0.0) + totalSpacing(views);
  }
  double widest = 0;
  for (const View* view : views) {
    widest = std::max(widest, view->fixedWidth() ? *view->fixedWidth() : view->fittingSize().width);
  }
  return widest;
}

double HeadlessStackView::verticalHeight(double innerWidth) const {
  const std::vector<View*> views = visibleArranged();
  double height = totalSpacing(views);
  for (const View* view : views) {
    height += view->fixedHeight() ? *view->fixedHeight()
                                  : view->fittingHeight(rowWidth(*view, innerWidth));
  }
  return height;
}

double HeadlessStackView::fittingHeight(double width) const {
  // Insets wider than the width leave zero inner width rather than a negative one.
  const double inner = std::max(0.0, width - insets_.leading - insets_.trailing);
  double height = 0;
  if (orientation_ == StackOrientation::vertical) {
    height = verticalHeight(inner);
  } else {
    const std::vector<View*> views = visibleArranged();
    const std::vector<double> widths = columnWidths(views, inner);
    for (std::size_t i = 0; i < views.size(); ++i) {
      // A horizontal stack is as tall as its tallest view at the width that view gets.
      height = std::max(height, views[i]->fixedHeight() ? *views[i]->fixedHeight()
                                                        : views[i]->fittingHeight(widths[i]));
    }
  }
  return height + insets_.top + insets_.bottom;
}

Size HeadlessStackView::fittingSize() const {
  // The stack's own fixed width replaces its natural width and is also the width its height is
  // measured at.
  const double width =
      fixedWidth() ? *fixedWidth() : naturalInnerWidth() + insets_.leading + insets_.trailing;
  return {width, fittingHeight(width)};
}

// Unflipped coordinates: the first view of a vertical stack stands at the top, so rows are placed
// from the top edge downwards.
void HeadlessStackView::layOut() {
  const std::vector<View*> views = visibleArranged();
  const double innerWidth = std::max(0.0, bounds().width() - insets_.leading - insets_.trailing);
  const double innerHeight = std::max(0.0, bounds().height() - insets_.top - insets_.bottom);
  const double top = bounds().height() - insets_.top;
  if (orientation_ == StackOrientation::vertical) {
    double y = top;
    for (View* view : views) {
      const double width = rowWidth(*view, innerWidth);
      const double height = view->fixedHeight() ? *view->fixedHeight() : view->fittingHeight(width);
      double x = insets_.leading;
      if (alignment_ == StackAlignment::center) {
        // Centring adds half the spare width; other alignments keep the view at the leading inset.
        x += (innerWidth - width) / 2;
      }
      view->setFrame({x, y - height, width, height});
      // Rows go downward from the top, since the frame's origin is its bottom.
      y -= height + spacingAfter(view);
    }
    return;
  }
  const std::vector<double> widths = columnWidths(views, innerWidth);
  double x = insets_.leading;
  for (std::size_t i = 0; i < views.size(); ++i) {
    View* view = views[i];
    double height = view->fixedHeight() ? *view->fixedHeight() : view->fittingHeight(widths[i]);
    if (alignment_ == StackAlignment::fill) {
      // Fill gives every view the whole inner height, whatever its own height.
      height = innerHeight;
    }
    // By default a view's top meets the top inset; centring instead measures from the bottom
    // inset.
    double y = top - height;
    if (alignment_ == StackAlignment::center) {
      y = insets_.bottom + (innerHeight - height) / 2;
    }
    view->setFrame({x, y, widths[i], height});
    x += widths[i] + spacingAfter(view);
  }
}

}  // namespace velmora::desktop
