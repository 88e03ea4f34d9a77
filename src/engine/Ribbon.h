#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Accessibility.h"
#include "engine/ElementReads.h"
#include "platform/Accessibility.h"

namespace velmora {

// Reads an Office application's window: ribbon tabs, the selected tab's body, toolbar buttons,
// menu-bar items, open menu windows, the dialog in front and where the keyboard is. Every
// question reads the tree afresh; nothing is cached.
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

  // One look at the window, for a sequence's start: the main window with its children and their
  // roles, and the focused element with its ancestors (nearest first) and their roles. The
  // questions asked of it read nothing of these again.
  struct Glance {
    std::optional<Element> mainWindow;
    std::vector<RoledElement> windowChildren;
    std::optional<Element> focused;
    std::vector<RoledElement> focusAncestors;
    // The subroles of the windows among the focused element's ancestors.
    std::vector<std::pair<Element, std::optional<std::string>>> windowSubroles;
  };
  Glance glance() const;

  std::vector<Element> tabs() const;
  std::vector<Element> tabs(const Glance& glance) const;
  std::optional<Element> tabCommands() const;
  std::vector<Element> toolbarButtons() const;
  // The same buttons with the roles read on the way.
  std::vector<RoledElement> toolbarButtonsWithRoles() const;
  std::vector<RoledElement> toolbarButtonsWithRoles(const Glance& glance) const;
  std::optional<Element> menuItem(const std::vector<std::string>& path) const;
  std::vector<Element> menuItems(const std::string& menuName) const;
  // The same items with the roles read on the way; the frames read go into `frames`.
  std::vector<RoledElement> menuItemsWithRoles(const std::string& menuName,
                                               FrameCache& frames) const;
  std::optional<Element> menuWindow(const std::string& menuName) const;
  bool hasOpenMenu() const;
  std::optional<Element> submenuCloseButton(const std::string& menuName) const;
  std::optional<Element> dialog() const;
  // The dialog in front with its children as read to pick it, so that a reader of its controls
  // need not read them again.
  struct FrontDialog {
    Element window;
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
  std::optional<Element> tabGroup() const;
  std::optional<Element> mainWindow() const;
  std::vector<Element> windows() const;
  std::optional<FrontDialog> frontDialog(const Glance* glance) const;
};

}  // namespace velmora
