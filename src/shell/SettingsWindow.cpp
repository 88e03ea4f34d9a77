#include "shell/SettingsWindow.h"

#include <string>

#include "shell/BringForward.h"

namespace velmora {

SettingsWindow::SettingsWindow(SettingsServices services)
    : services_(std::move(services)),
      general_(std::make_shared<GeneralPane>(services_)),
      about_(std::make_shared<AboutPane>(services_)),
      tabs_(std::make_unique<FittingTabViewController>(services_.windows)) {
  WindowSystem& windows = services_.windows;
  struct Pane {
    std::shared_ptr<ViewController> pane;
    const char* title;
    const char* symbol;
  };
  for (const Pane& pane :
       {Pane{general_, "General", "gearshape"}, Pane{about_, "About", "info.circle"}}) {
    pane.pane->setTitle(pane.title);
    tabs_->tabs().addTabViewItem({pane.pane, pane.title, windows.systemSymbolImage(pane.symbol)});
  }

  WindowOptions options;
  options.style = windowStyle::titled | windowStyle::closable;
  options.backgroundColor = SystemColor::windowBackground;
  // It comes to the Space the user is on, and may stand beside a full-screen window.
  options.collectionBehavior =
      collectionBehavior::moveToActiveSpace | collectionBehavior::fullScreenAuxiliary;
  window_ = windows.makeWindow(options);
}

void SettingsWindow::show(Tab tab, bool takingKeyboard) {
  const bool wasOnScreen = window_->isVisible();
  layOutOnFirstShow();
  tabs_->tabs().setSelectedTabViewItemIndex(static_cast<std::size_t>(tab));
  if (general_->isViewLoaded()) {
    general_->render();
  }
  tabs_->fitWindow();
  bringForward(*window_, services_.windows, wasOnScreen, takingKeyboard);
}

// The panes are loaded and their text measured only when the window first shows: most runs never
// open it.
void SettingsWindow::layOutOnFirstShow() {
  if (window_->contentView() != nullptr) {
    return;
  }
  const std::shared_ptr<View> content = tabs_->tabs().view();
  const Size size = content->constrainedFittingSize();
  window_->setFrame({0, 0, size.width, size.height}, false);
  window_->setContentView(content);
}

}  // namespace velmora
