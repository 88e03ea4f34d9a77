#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/StatusBar.h"

namespace velmora::desktop {

class HeadlessStatusBarButton final : public StatusBarButton {
 public:
  void setImage(SharedImage image) override { image_ = std::move(image); }
  void setTitle(std::string title) override { title_ = std::move(title); }
  void setToolTip(std::string toolTip) override { toolTip_ = std::move(toolTip); }

  const SharedImage& image() const { return image_; }
  const std::string& title() const { return title_; }
  const std::string& toolTip() const { return toolTip_; }

 private:
  SharedImage image_;
  std::string title_;
  std::string toolTip_;
};

// A status item in a menu bar without a display. A test or a script opens its menu as a click
// would, chooses an item by its title or presses a key equivalent while the menu is open.
class HeadlessStatusItem final : public StatusItem {
 public:
  HeadlessStatusItem(double length, bool hasButton);

  StatusBarButton* button() override;
  void setMenu(std::shared_ptr<Menu> menu) override { menu_ = std::move(menu); }

  const HeadlessStatusBarButton* headlessButton() const;
  double length() const { return length_; }
  const std::shared_ptr<Menu>& menu() const { return menu_; }

  // Opens the current menu, as a click on the item does; false without a menu.
  bool openMenu();
  bool isMenuOpen() const { return openMenu_ != nullptr; }
  // The menu on screen while it is open (a menu set meanwhile shows at the next opening).
  const Menu* shownMenu() const { return openMenu_.get(); }
  void closeMenu() { openMenu_.reset(); }
  // Chooses the enabled item of the open menu with the title (or attributed title); the menu
  // closes first, then the item's action runs. False when no such item can be chosen.
  bool choose(const std::string& title);
  // Command with the key while the menu is open: the enabled item with that key equivalent.
  bool pressKeyEquivalent(const std::string& key);

 private:
  bool perform(const MenuItem* item);

  double length_;
  std::unique_ptr<HeadlessStatusBarButton> button_;
  std::shared_ptr<Menu> menu_;
  std::shared_ptr<Menu> openMenu_;
};

// The status bar of the headless desktop: it keeps every item made, until its owner drops it.
class HeadlessStatusBar final : public StatusBar {
 public:
  std::unique_ptr<StatusItem> makeStatusItem(double length) override;

  // Items made from now on have no button, as when the system cannot show them.
  void setMakesButtons(bool makesButtons) { makesButtons_ = makesButtons; }
  // The items alive, oldest first.
  std::vector<HeadlessStatusItem*> items() const;

 private:
  class Owned;
  bool makesButtons_ = true;
  std::shared_ptr<std::vector<HeadlessStatusItem*>> items_ =
      std::make_shared<std::vector<HeadlessStatusItem*>>();
};

// The menu as a user sees it, one item a line: a check mark or a space, the title, and after it
// "(greyed)" for an item that cannot be chosen, the key equivalent ("⌘,"), and "bold" for a bold
// title; separators as a line of dashes.
std::string describe(const Menu& menu);

}  // namespace velmora::desktop
