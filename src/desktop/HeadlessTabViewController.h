#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/PangoFonts.h"
#include "platform/TabViewController.h"

namespace velmora::desktop {

class HeadlessTabViewController;

// The view of a tab view controller: it shows the chosen pane's view, filling it, and fits that
// pane. A window whose content it is shows the tabs in its toolbar.
class HeadlessTabView final : public View {
 public:
  explicit HeadlessTabView(const HeadlessTabViewController& controller)
      : controller_(&controller) {}

  Size fittingSize() const override;
  double fittingHeight(double width) const override;
  void layOut() override;

  // Shows the pane in place of the one shown.
  void showPane(const std::shared_ptr<View>& pane);
  View* pane() const { return pane_.get(); }
  // Null once the controller is gone.
  const HeadlessTabViewController* controller() const { return controller_; }
  void forgetController() { controller_ = nullptr; }

 private:
  const HeadlessTabViewController* controller_;
  std::shared_ptr<View> pane_;
};

// A tab view controller in toolbar style: each tab is an item of the window's toolbar, its image
// above its label; a test or a script clicks an item as the user does.
class HeadlessTabViewController final : public TabViewController {
 public:
  HeadlessTabViewController() = default;
  ~HeadlessTabViewController() override;
  HeadlessTabViewController(const HeadlessTabViewController&) = delete;
  HeadlessTabViewController& operator=(const HeadlessTabViewController&) = delete;

  void addTabViewItem(TabViewItem item) override;
  const std::vector<TabViewItem>& tabViewItems() const override { return items_; }
  std::optional<std::size_t> selectedTabViewItemIndex() const override { return selected_; }
  void setSelectedTabViewItemIndex(std::size_t index) override;
  void setOnDidSelect(std::function<void(std::size_t index)> onDidSelect) override {
    onDidSelect_ = std::move(onDidSelect);
  }
  std::shared_ptr<View> view() override;
  bool isViewLoaded() const override { return view_ != nullptr; }

  // Clicks the toolbar item with the label; false when there is none.
  bool clickItem(std::string_view label);

  // The toolbar's height below the title bar, and each item's width.
  static constexpr double toolbarHeight = 52;
  static constexpr double itemWidth = 64;

  // Draws the toolbar's items, centred in the area (the toolbar's rectangle), the chosen one
  // marked and in the accent colour.
  void drawToolbar(GraphicsContext& context, const Rect& area, Appearance appearance,
                   const PangoFonts& fonts) const;

 private:
  void showSelected();

  std::vector<TabViewItem> items_;
  std::optional<std::size_t> selected_;
  std::function<void(std::size_t)> onDidSelect_;
  std::shared_ptr<HeadlessTabView> view_;
};

}  // namespace velmora::desktop
