#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/View.h"

namespace velmora {

// Where the views of a grid column stand across the column's width.
enum class GridCellPlacement { leading, trailing };

// How the views of a grid row stand against each other: at the row's top, or with the first
// lines of their texts on one baseline.
enum class GridRowAlignment { top, firstBaseline };

// Lays out views in rows and columns: a column is as wide as its widest view, a row as tall as
// its views need; between rows the row spacing plus the extra space below the upper row (which
// may be negative, pulling the next row closer); between columns the column spacing.
class GridView : public View {
 public:
  // The default spacing between rows and between columns.
  static constexpr double standardSpacing = 6;

  // A row of cells, one per column; an empty pointer leaves its cell empty.
  virtual void addRow(std::vector<std::shared_ptr<View>> views) = 0;
  virtual std::size_t numberOfRows() const = 0;
  // The view of a cell; null for an empty cell or one outside the grid.
  virtual View* cell(std::size_t row, std::size_t column) const = 0;

  virtual void setColumnPlacement(std::size_t column, GridCellPlacement placement) = 0;
  virtual void setRowAlignment(GridRowAlignment alignment) = 0;
  virtual void setRowSpacing(double spacing) = 0;
  virtual void setColumnSpacing(double spacing) = 0;
  // Extra space below one row; negative values pull the next row closer.
  virtual void setBottomPadding(std::size_t row, double padding) = 0;
};

}  // namespace velmora
