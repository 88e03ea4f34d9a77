#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The state shown before a menu item's title.
enum class ControlState { off, on, mixed };

// A title drawn in a font of its own instead of the menu's: the system font, bold or not, at a
// size in points.
struct AttributedTitle {
  std::string text;
  bool isBold = false;
  double pointSize = 0;
};

// One item of a menu. An item without an action is shown greyed and cannot be chosen.
struct MenuItem {
  std::string title;
  std::optional<AttributedTitle> attributedTitle;
  // The action's name, as the item shows it to tests and printouts ("switchLetters"); empty
  // when the item has no action.
  std::string action;
  // Who receives the action: a name of the receiver, or empty when the action goes to the
  // application itself.
  std::string target;
  std::function<void()> perform;
  ControlState state = ControlState::off;
  // A key pressed with Command (the default modifier) while the menu is open; empty for none.
  std::string keyEquivalent;
  bool isSeparator = false;

  bool isEnabled() const { return !isSeparator && static_cast<bool>(perform); }
  static MenuItem separator() {
    MenuItem item;
    item.isSeparator = true;
    return item;
  }
};

// The items of a menu, in order.
struct Menu {
  std::vector<MenuItem> items;

  void addItem(MenuItem item) { items.push_back(std::move(item)); }
};

}  // namespace velmora
