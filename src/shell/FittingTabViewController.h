#pragma once

#include <memory>

#include "platform/TabViewController.h"
#include "platform/WindowSystem.h"

namespace velmora {

// Tabs in the window's toolbar whose window takes the size of the chosen pane each time a tab is
// chosen, keeping its top-left corner where it was.
class FittingTabViewController {
 public:
  explicit FittingTabViewController(WindowSystem& windows);

  // Resizes the window to the chosen pane; nothing while the tabs are in no window or no pane is
  // shown.
  void fitWindow();

  TabViewController& tabs() const { return *tabs_; }

 private:
  void tabViewDidSelect();

  std::unique_ptr<TabViewController> tabs_;
};

}  // namespace velmora
