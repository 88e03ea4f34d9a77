#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {

// One table entry: a control's Windows letters (relative to its parent level), its British-English
// accessibility name, which of the same-named elements it means (1, 2, ... from the first, 0 the
// last), an optional Accessibility role the element must have, and its menu: absent for a plain
// control, empty for a menu whose items are not lettered, else the entries of the next level.
struct Shortcut {
  std::string keys;
  std::string name;
  int occurrence = 1;
  std::optional<std::string> role;
  std::optional<std::vector<Shortcut>> menu;

  bool operator==(const Shortcut&) const = default;
};

// One ribbon tab. `beside` names the tab that must be on the ribbon for this one to be offered;
// `leftOf` names the tab to its right that can bear the same on-screen title.
struct Tab {
  std::string keys;
  std::string name;
  std::optional<std::string> beside;
  std::optional<std::string> leftOf;
  std::vector<Shortcut> shortcuts;
  std::vector<Shortcut> groups;

  bool operator==(const Tab&) const = default;
};

// An Excel legacy menu-key sequence and the menu-bar path of names it runs.
struct MenuCommand {
  std::string keys;
  std::vector<std::string> path;

  bool operator==(const MenuCommand&) const = default;
};

// Compact constructors for the tables, so that each row reads like the table it comes from.
inline Shortcut command(std::string keys, std::string name) {
  return Shortcut{std::move(keys), std::move(name), 1, std::nullopt, std::nullopt};
}
inline Shortcut menu(std::string keys, std::string name, std::vector<Shortcut> items) {
  return Shortcut{std::move(keys), std::move(name), 1, std::nullopt, std::move(items)};
}
// A menu, gallery or popover whose items get no letters: running it opens it and ends.
inline Shortcut unlistedMenu(std::string keys, std::string name) {
  return Shortcut{std::move(keys), std::move(name), 1, std::nullopt, std::vector<Shortcut>{}};
}
inline Shortcut withRole(Shortcut entry, std::string role) {
  entry.role = std::move(role);
  return entry;
}
inline Shortcut withOccurrence(Shortcut entry, int occurrence) {
  entry.occurrence = occurrence;
  return entry;
}

// Joins lists in order; shared pieces are appended whole into each list that has them.
inline std::vector<Shortcut> joined(std::initializer_list<std::vector<Shortcut>> parts) {
  std::vector<Shortcut> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The Excel ribbon: 24 tabs in table order. Built once, thread-safely, on first use.
const std::vector<Tab>& tabs();

// Typed texts that stand for whole key sequences at the first level ("=" is Home, Auto-sum, Sum).
const std::map<std::string, std::string>& chords();

// Every name that Excel's tables use (tabs, commands, menus, toolbar, folded groups, the menu bar,
// dialog titles and controls), with the dialog buttons a dialog's level leaves out and two
// controls the engine looks for by name. Built once, thread-safely, on first use.
const std::set<std::string>& namesInTables();

}  // namespace velmora
