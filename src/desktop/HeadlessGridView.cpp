/*
 * Lays out a grid of views row by row. columnWidths takes each column's widest constrained fitting
 * width over all rows, and plan works out one row's height and, under first-baseline alignment,
 * how far each cell drops so that the baselines meet. fittingSize sums these plans, and layOut
 * places frames from the top edge of the bounds downwards using the same widths and plans. Rows
 * may be ragged: missing, null and hidden cells take no room, but their column still keeps its
 * width and spacing.
 */
#include "desktop/HeadlessGridView.h"

#include <algorithm>
#include <numeric>

#include "desktop/Baselines.h"

namespace velmora::desktop {

namespace {

// A null cell counts as a hidden one, so a null pointer can leave a gap in a row.
bool takesRoom(const std::shared_ptr<View>& view) {
  return view && !view->isHidden();
}

}  // namespace

// Null views stay in the row so that column indices keep their places; only the others become
// subviews.
void HeadlessGridView::addRow(std::vector<std::shared_ptr<View>> views) {
  for (const auto& view : views) {
    if (view) {
      addSubview(view);
    }
  }
  rows_.push_back(std::move(views));
}

View* HeadlessGridView::cell(std::size_t row, std::size_t column) const {
  if (row >= rows_.size() || column >= rows_[row].size()) {
    return nullptr;
  }
  return rows_[row][column].get();
}

std::vector<double> HeadlessGridView::columnWidths() const {
  std::vector<double> widths;
  for (const auto& row : rows_) {
    // Widening row by row lets a short row leave later columns alone; a new column starts at zero
    // width.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (takesRoom(row[column])) {
        widths[column] = std::max(widths[column], row[column]->constrainedFittingSize().width);
      }
    }
  }
  return widths;
}

Size HeadlessGridView::cellSize(const View& view, double columnWidth) const {
  // A fixed width wins even over the column; otherwise the view shrinks to the column but never
  // grows past its fitting width, and its height follows from the width it gets.
  const double width =
      view.fixedWidth() ? *view.fixedWidth() : std::min(view.fittingSize().width, columnWidth);
  return {width, view.fixedHeight() ? *view.fixedHeight() : view.fittingHeight(width)};
}

HeadlessGridView::RowPlan HeadlessGridView::plan(std::size_t row,
                                                 const std::vector<double>& widths) const {
  RowPlan planned;
  const auto& cells = rows_[row];
  planned.offsets.assign(cells.size(), 0);
  // The row's baseline is the deepest first baseline among its shown cells: baselines 10 and 14
  // give 14, so the cells drop by 4 and 0.
  if (alignment_ == GridRowAlignment::firstBaseline) {
    for (const auto& view : cells) {
      if (takesRoom(view)) {
        planned.baseline = std::max(planned.baseline, desktop::firstBaselineFromTop(*view, fonts_));
      }
    }
  }
  for (std::size_t column = 0; column < cells.size(); ++column) {
    if (!takesRoom(cells[column])) {
      continue;
    }
    const View& view = *cells[column];
    if (alignment_ == GridRowAlignment::firstBaseline) {
      planned.offsets[column] = planned.baseline - desktop::firstBaselineFromTop(view, fonts_);
    }
    // The row is as tall as its lowest cell bottom: offset 4 with height 17 and offset 0 with
    // height 20 give a row height of 21.
    planned.height =
        std::max(planned.height, planned.offsets[column] + cellSize(view, widths[column]).height);
  }
  return planned;
}

double HeadlessGridView::paddingBelow(std::size_t row) const {
  const auto found = padding_.find(row);
  return found == padding_.end() ? 0 : found->second;
}

Size HeadlessGridView::fittingSize() const {
  const std::vector<double> widths = columnWidths();
  double width = std::accumulate(widths.begin(), widths.end(), 0.0);
  if (!widths.empty()) {
    // n columns have n - 1 gaps, with none after the last column.
    width += columnSpacing_ * static_cast<double>(widths.size() - 1);
  }
  double height = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    height += plan(row, widths).height + paddingBelow(row);
    // Row spacing goes only between rows, but a row's bottom padding counts even for the last row.
    if (row + 1 < rows_.size()) {
      height += rowSpacing_;
    }
  }
  return {width, height};
}

double HeadlessGridView::firstBaselineFromTop() const {
  return rows_.empty() ? 0 : plan(0, columnWidths()).baseline;
}

// Unflipped coordinates: the first row stands at the top.
void HeadlessGridView::layOut() {
  const std::vector<double> widths = columnWidths();
  double top = bounds().height();
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    const RowPlan planned = plan(row, widths);
    double x = 0;
    const auto& cells = rows_[row];
    // Walks every column rather than the row's own cells, so x still advances past the missing
    // cells of a short row.
    for (std::size_t column = 0; column < widths.size(); ++column) {
      if (column < cells.size() && takesRoom(cells[column])) {
        View& view = *cells[column];
        const Size size = cellSize(view, widths[column]);
        const auto placement = placements_.find(column);
        const bool trailing =
            placement != placements_.end() && placement->second == GridCellPlacement::trailing;
        // Trailing placement puts the view's right edge on the column's right edge.
        const double left = trailing ? x + widths[column] - size.width : x;
        // In unflipped coordinates the frame's origin is its bottom, so both the drop and the
        // height are taken from the row's top.
        view.setFrame({left, top - planned.offsets[column] - size.height, size.width, size.height});
      }
      x += widths[column] + columnSpacing_;
    }
    top -= planned.height + paddingBelow(row) + rowSpacing_;
  }
}

}  // namespace velmora::desktop
