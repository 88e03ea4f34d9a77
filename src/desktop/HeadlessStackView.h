#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/StackView.h"

namespace velmora::desktop {

// The one layout engine of the headless window system: stacks lay out their arranged views from
// each view's fitting size, fixed sizes and hidden state, and fit around them.
class HeadlessStackView final : public StackView {
 public:
  explicit HeadlessStackView(StackOrientation orientation) : orientation_(orientation) {}

  StackOrientation orientation() const override { return orientation_; }
  StackAlignment alignment() const override { return alignment_; }
  void setAlignment(StackAlignment alignment) override { alignment_ = alignment; }
  double spacing() const override { return spacing_; }
  void setSpacing(double spacing) override { spacing_ = spacing; }
  const EdgeInsets& edgeInsets() const override { return insets_; }
  void setEdgeInsets(const EdgeInsets& insets) override { insets_ = insets; }
  void setCustomSpacing(double spacing, const View& after) override;
  void addArrangedSubview(std::shared_ptr<View> view) override;
  std::vector<View*> arrangedSubviews() const override { return arranged_; }

  Size fittingSize() const override;
  double fittingHeight(double width) const override;
  void layOut() override;

 private:
  std::vector<View*> visibleArranged() const;
  // The room after the view and before the next one shown.
  double spacingAfter(const View* view) const;
  double totalSpacing(const std::vector<View*>& views) const;
  // The width a view of a vertical stack takes when the stack's content is this wide.
  double rowWidth(const View& view, double innerWidth) const;
  // The widths of a horizontal stack's views when its content is this wide (or as they fit).
  std::vector<double> columnWidths(const std::vector<View*>& views,
                                   std::optional<double> innerWidth) const;
  double verticalHeight(double innerWidth) const;
  double naturalInnerWidth() const;

  StackOrientation orientation_;
  StackAlignment alignment_ = StackAlignment::center;
  double spacing_ = standardSpacing;
  EdgeInsets insets_;
  std::vector<View*> arranged_;
  std::map<const View*, double> customSpacing_;
};

}  // namespace velmora::desktop
