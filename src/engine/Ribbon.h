#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Accessibility.h"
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

  std::vector<Element> tabs() const;
  std::optional<Element> tabCommands() const;
  std::vector<Element> toolbarButtons() const;
  // The same buttons with the roles read on the way.
  std::vector<RoledElement> toolbarButtonsWithRoles() const;
  std::optional<Element> menuItem(const std::vector<std::string>& path) const;
  std::vector<Element> menuItems(const std::string& menuName) const;
  std::optional<Element> menuWindow(const std::string& menuName) const;
  bool hasOpenMenu() const;
  std::optional<Element> submenuCloseButton(const std::string& menuName) const;
  std::optional<Element> dialog() const;
  static std::optional<std::size_t> dialogIndex(const std::vector<WindowDescription>& windows);
  std::vector<Element> documentFocus() const;
  bool keyboardIsInText() const;
  bool keyboardIsInMenu() const;

 private:
  std::optional<Element> tabGroup() const;
  std::optional<Element> mainWindow() const;
  std::vector<Element> windows() const;
};

}  // namespace velmora
