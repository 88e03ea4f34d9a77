#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/View.h"
#include "platform/ViewController.h"

namespace velmora {

// One tab: the pane it shows, its label and the image beside or above the label.
struct TabViewItem {
  std::shared_ptr<ViewController> viewController;
  std::string label;
  SharedImage image;
};

// Shows one of several panes at a time, with the tabs as items of the window's toolbar: clicking
// an item shows its pane. While its view is a window's content, the window's title is the chosen
// tab's label. Main thread only.
class TabViewController {
 public:
  virtual ~TabViewController() = default;

  // The first tab added is the chosen one.
  virtual void addTabViewItem(TabViewItem item) = 0;
  virtual const std::vector<TabViewItem>& tabViewItems() const = 0;
  virtual std::optional<std::size_t> selectedTabViewItemIndex() const = 0;
  // Chooses a tab as a click on its item does: its pane's view is built if it was not and shown,
  // then `onDidSelect` runs. An index beyond the tabs changes nothing.
  virtual void setSelectedTabViewItemIndex(std::size_t index) = 0;
  // What runs after each choice of a tab, with the tab's index.
  virtual void setOnDidSelect(std::function<void(std::size_t index)> onDidSelect) = 0;

  // The view that shows the chosen pane, built on first use; it fits the chosen pane.
  virtual std::shared_ptr<View> view() = 0;
  virtual bool isViewLoaded() const = 0;
};

}  // namespace velmora
