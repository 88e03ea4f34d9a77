#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Accessibility.h"
#include "engine/ElementReads.h"
#include "platform/Accessibility.h"

namespace velmora {

// Reads an Office application's window: ribbon tabs, the selected tab's body, toolbar buttons,
// menu-bar items, open menu windows, the dialog in front and where the keyboard is. Every
// question reads the tree afresh; nothing is cached from one question to the next, except within
// one Glance, which one step shares.
struct Ribbon {
  // The application element of the Office process (the same for Excel, Word and PowerPoint).
  Element excel;

  // A snapshot of one window, used to pick the dialog.
  struct WindowDescription {
    struct Child {
      std::string role;
      std::vector<std::string> names;
    };
    std::string subrole;
    std::vector<Child> children;
  };

  // One look at the application, for a sequence's start: the main window with its children, the
  // focused element with its ancestors (nearest first), and the application's menu bar and
  // windows. The questions asked of it read nothing of these again.
  struct Glance {
    std::shared_ptr<ElementReads> application;
    std::shared_ptr<ElementReads> mainWindow;  // null without one
    std::vector<WalkedElement> windowChildren;
    std::shared_ptr<ElementReads> focused;  // null without focus
    std::vector<std::shared_ptr<ElementReads>> focusAncestors;

    // What this look has read of an element, or null.
    std::shared_ptr<ElementReads> known(const Element& element) const;
  };
  Glance glance() const;
  // A look at the main window and its children only.
  Glance windowGlance() const;

  std::vector<Element> tabs() const;
  // The tab buttons with their names and frames read.
  std::vector<std::shared_ptr<ElementReads>> tabButtons(const Glance& glance) const;
  std::optional<Element> tabCommands() const;
  // The selected tab's body with its role, children and frame read; null without one.
  std::shared_ptr<ElementReads> tabBody() const;
  std::vector<Element> toolbarButtons() const;
  // The toolbar's buttons read as controls, each with the element holding it.
  std::vector<WalkedElement> toolbarButtonsRead(const Glance& glance) const;
  std::optional<Element> menuItem(const std::vector<std::string>& path) const;
  // The menu bar's items with their names and frames read.
  std::vector<std::shared_ptr<ElementReads>> menuBarItems(const Glance& glance) const;
  std::vector<Element> menuItems(const std::string& menuName) const;
  // The same items read as controls, each with the element holding it.
  std::vector<WalkedElement> menuItemsRead(const std::string& menuName) const;
  std::optional<Element> menuWindow(const std::string& menuName) const;
  bool hasOpenMenu() const;
  std::optional<Element> submenuCloseButton(const std::string& menuName) const;
  std::optional<Element> dialog() const;
  // The dialog in front with its name and its children as read to pick it, so that a reader of
  // its controls need not read them again.
  struct FrontDialog {
    Element window;
    std::string name;  // title when not empty, else description
    std::vector<ElementReads> children;
  };
  std::optional<FrontDialog> frontDialog() const;
  std::optional<FrontDialog> frontDialog(const Glance& glance) const;
  static std::optional<std::size_t> dialogIndex(const std::vector<WindowDescription>& windows);
  std::vector<Element> documentFocus() const;
  std::vector<Element> documentFocus(const Glance& glance) const;
  bool keyboardIsInText() const;
  bool keyboardIsInMenu() const;
  bool keyboardIsInMenu(const Glance& glance) const;

 private:
  std::shared_ptr<ElementReads> tabGroup(const Glance& glance) const;
  std::shared_ptr<ElementReads> menuWindowRead(const std::string& menuName,
                                               std::span<const std::string_view> attributes) const;
  // A look at the focused element and its ancestors only.
  Glance focusGlance(std::span<const std::string_view> applicationReads,
                     std::span<const std::string_view> chainReads) const;
  std::optional<FrontDialog> frontDialog(const std::vector<Element>& windows,
                                         const Glance* glance) const;
};

}  // namespace velmora
