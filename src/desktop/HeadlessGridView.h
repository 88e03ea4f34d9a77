#pragma once

#include <map>
#include <memory>
#include <vector>

#include "desktop/PangoFonts.h"
#include "platform/GridView.h"

namespace velmora::desktop {

// The grid view of the headless window system. Each view keeps its fitting size (its fixed sizes
// in force) within its column; hidden views take no room, though their row keeps its spacing.
class HeadlessGridView final : public GridView {
 public:
  explicit HeadlessGridView(const PangoFonts& fonts) : fonts_(fonts) {}

  void addRow(std::vector<std::shared_ptr<View>> views) override;
  std::size_t numberOfRows() const override { return rows_.size(); }
  View* cell(std::size_t row, std::size_t column) const override;
  void setColumnPlacement(std::size_t column, GridCellPlacement placement) override {
    placements_[column] = placement;
  }
  void setRowAlignment(GridRowAlignment alignment) override { alignment_ = alignment; }
  void setRowSpacing(double spacing) override { rowSpacing_ = spacing; }
  void setColumnSpacing(double spacing) override { columnSpacing_ = spacing; }
  void setBottomPadding(std::size_t row, double padding) override { padding_[row] = padding; }

  Size fittingSize() const override;
  void layOut() override;
  // The first row's baseline below the grid's top edge.
  double firstBaselineFromTop() const;

 private:
  // One row laid out: its height, and each cell's distance below the row's top.
  struct RowPlan {
    double height = 0;
    double baseline = 0;
    std::vector<double> offsets;
  };

  std::vector<double> columnWidths() const;
  Size cellSize(const View& view, double columnWidth) const;
  RowPlan plan(std::size_t row, const std::vector<double>& widths) const;
  double paddingBelow(std::size_t row) const;

  const PangoFonts& fonts_;
  std::vector<std::vector<std::shared_ptr<View>>> rows_;
  std::map<std::size_t, GridCellPlacement> placements_;
  std::map<std::size_t, double> padding_;
  GridRowAlignment alignment_ = GridRowAlignment::top;
  double rowSpacing_ = standardSpacing;
  double columnSpacing_ = standardSpacing;
};

}  // namespace velmora::desktop
