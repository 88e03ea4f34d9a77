#pragma once

#include <cstddef>
#include <memory>

#include "platform/Window.h"
#include "shell/AboutPane.h"
#include "shell/FittingTabViewController.h"
#include "shell/GeneralPane.h"
#include "shell/SettingsServices.h"

namespace velmora {

// The settings window: General and About as tabs in its toolbar. Built once and kept; closing
// only hides it. Main thread only.
class SettingsWindow {
 public:
  // The tabs, by the index of their items.
  enum class Tab : std::size_t { general = 0, about = 1 };

  // Builds the panes, the tabs and the window; shows nothing and lays nothing out.
  explicit SettingsWindow(SettingsServices services);
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Shows the window on the tab: where it stood when it is on screen, else centred. Taking the
  // keyboard makes the application active and the window key; without, the window only comes to
  // the front.
  void show(Tab tab, bool takingKeyboard);

  GeneralPane& general() const { return *general_; }
  AboutPane& about() const { return *about_; }
  FittingTabViewController& tabs() const { return *tabs_; }
  Window& window() const { return *window_; }

 private:
  void layOutOnFirstShow();

  SettingsServices services_;
  std::shared_ptr<GeneralPane> general_;
  std::shared_ptr<AboutPane> about_;
  std::unique_ptr<FittingTabViewController> tabs_;
  std::unique_ptr<Window> window_;
};

}  // namespace velmora
