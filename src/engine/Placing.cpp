// Building the levels of a sequence from the tables and the window: the first level's tab,
// menu-bar and toolbar hints, and a tab's commands and folded groups.
#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/Accessibility.h"
#include "engine/Named.h"
#include "engine/Session.h"
#include "engine/UnicodeText.h"
#include "tables/Menus.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr int tabBodyPolls = 20;
constexpr auto tabBodyPause = 50ms;
constexpr std::size_t quickAccessDigits = 9;

bool isCenterInside(const Rect& inner, const Rect& outer) {
  return outer.contains({inner.midX(), inner.midY()});
}

std::vector<PlacementItem> placementItems(const std::vector<RoledElement>& elements) {
  std::vector<PlacementItem> items;
  items.reserve(elements.size());
  for (const RoledElement& element : elements) {
    items.push_back({tableNames(element.element), element.role.value_or("")});
  }
  return items;
}

std::vector<RoledElement> withRoles(const std::vector<Element>& elements) {
  std::vector<RoledElement> out;
  out.reserve(elements.size());
  for (const Element& element : elements) {
    out.push_back({element, role(element)});
  }
  return out;
}

// The menu-bar title over which a legacy menu sequence is drawn: the menu its first letter names.
std::optional<std::string> menuTitleOf(const MenuCommand& command) {
  const auto& letters = menuLetters();
  if (command.keys.empty()) {
    return std::nullopt;
  }
  if (auto found = letters.find(command.keys.front()); found != letters.end()) {
    return found->second;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Hint> Session::hints(const std::vector<Shortcut>& entries,
                                 const std::vector<Element>& elements, const Ribbon& ribbon,
                                 std::optional<std::size_t> groupsFrom) {
  return hintsAmong(entries, withRoles(elements), ribbon, groupsFrom);
}

std::vector<Hint> Session::hintsAmong(const std::vector<Shortcut>& entries,
                                      const std::vector<RoledElement>& elements,
                                      const Ribbon& ribbon, std::optional<std::size_t> groupsFrom,
                                      FrameCache frames) {
  return placedHints(entries, elements, placementItems(elements), ribbon, groupsFrom, frames);
}

std::vector<Hint> Session::placedHints(const std::vector<Shortcut>& entries,
                                       const std::vector<RoledElement>& elements,
                                       const std::vector<PlacementItem>& items,
                                       const Ribbon& ribbon, std::optional<std::size_t> groupsFrom,
                                       FrameCache& frames) {
  const auto placed = places(entries, items);
  // Every hint's action needs the whole list (a popover is lettered from it); share one copy.
  const auto list = std::make_shared<const std::vector<Shortcut>>(entries);
  std::vector<Hint> found;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!placed[e]) {
      continue;
    }
    const Element& element = elements[*placed[e]].element;
    const Rect elementFrame = frames.of(element);
    if (const auto parent = attribute<Element>(element, ax::parent)) {
      if (!isCenterInside(elementFrame, frames.of(*parent))) {
        continue;  // scrolled or folded out of its group
      }
    }
    if (!showDisabledControls && !isEnabled(element)) {
      continue;
    }
    const bool opensGroup = groupsFrom && e >= *groupsFrom;
    found.push_back(Hint{
        entries[e].keys, elementFrame, opensGroup,
        [this, list, e, element, ribbon] { return activate((*list)[e], element, *list, ribbon); }});
  }
  return found;
}

std::vector<Hint> Session::tabHints(const Ribbon& ribbon) {
  return tabHints(ribbon, ribbon.tabs());
}

std::vector<Hint> Session::tabHints(const Ribbon& ribbon, const std::vector<Element>& buttons) {
  Named named(buttons);
  std::vector<Hint> found;
  for (const Tab& tab : ribbonTabs(office_)) {
    if (tab.leftOf) {
      const auto& bearers = named[tab.name];
      const auto& rightTabs = named[*tab.leftOf];
      if (bearers.size() == 1 &&
          std::find(rightTabs.begin(), rightTabs.end(), bearers.front()) != rightTabs.end()) {
        continue;  // the only button of this title is the tab to its right
      }
    }
    if (named[tab.beside.value_or(tab.name)].empty()) {
      continue;
    }
    const auto button = named.take(tab.name, 1, std::nullopt);
    if (!button) {
      continue;
    }
    // The tables live for the whole run, so the action keeps a reference to its tab.
    found.push_back(Hint{tab.keys, frame(*button), false, [this, button = *button, ribbon, &tab] {
                           return std::optional<Level>(tabLevel(button, ribbon, tab));
                         }});
  }
  return found;
}

Level Session::tabLevel(const Element& button, const Ribbon& ribbon, const Tab& tab) {
  if (attribute<std::int64_t>(button, ax::value) != 1) {
    performAction(button, ax::press);
  }
  // The level is built from the body that the last poll found, so it is not looked for again.
  std::optional<Element> body;
  std::vector<RoledElement> commands;
  for (int poll = 0; poll < tabBodyPolls; ++poll) {
    body = ribbon.tabCommands();
    if (body) {
      commands = descendantsWithRoles(*body, "AXScrollArea");  // its role is what found it
    }
    if (!commands.empty()) {
      break;
    }
    services_.clock.sleep(tabBodyPause);
  }
  const auto rows = groupRows(tab.shortcuts, tab.groups);
  const Rect bodyFrame = body ? frame(*body) : Rect{};
  FrameCache frames;
  if (body) {
    frames.remember(*body, bodyFrame);
  }

  std::vector<Shortcut> entries = tab.shortcuts;
  entries.insert(entries.end(), rows.begin(), rows.end());
  auto all = placedHints(entries, commands, placementItems(commands), ribbon, tab.shortcuts.size(),
                         frames);
  std::vector<Hint> kept;
  for (Hint& hint : all) {
    if (isCenterInside(hint.frame, bodyFrame)) {
      kept.push_back(std::move(hint));
    }
  }
  std::vector<std::string> unseen;
  for (const Shortcut& entry : tab.shortcuts) {
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const Hint& hint) { return hint.keys == entry.keys; })) {
      unseen.push_back(entry.keys);
    }
  }
  return Level{std::move(kept), std::move(unseen), false, [] {}};
}

std::vector<Shortcut> Session::groupRows(const std::vector<Shortcut>& shortcuts,
                                         const std::vector<Shortcut>& groups) const {
  const auto& folded = office_ == OfficeApp::excel ? foldedGroups() : groups;
  std::vector<Shortcut> rows;
  for (const Shortcut& group : folded) {
    const bool listedOnTab =
        std::any_of(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) {
          return s.name == group.name && (!s.role || *s.role == "AXMenuButton");
        });
    if (!listedOnTab) {
      rows.push_back(Shortcut{group.keys, group.name, 1, "AXMenuButton", shortcuts});
    }
  }
  return rows;
}

std::vector<Hint> Session::toolbarHints(const Ribbon& ribbon) {
  return toolbarHints(ribbon, ribbon.toolbarButtonsWithRoles());
}

std::vector<Hint> Session::toolbarHints(const Ribbon& ribbon,
                                        const std::vector<RoledElement>& buttons) {
  const auto items = placementItems(buttons);
  FrameCache frames;
  std::vector<Hint> found;
  for (std::size_t i = 0; i < buttons.size() && i < quickAccessDigits; ++i) {
    const auto& names = items[i].names;
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) {
          return sameText(n, "Customise Quick Access Toolbar");
        })) {
      break;
    }
    const Element& button = buttons[i].element;
    if (!showDisabledControls && !isEnabled(button)) {
      continue;  // keeps its number: the next button gets the next digit
    }
    found.push_back(Hint{std::to_string(i + 1), frames.of(button), false,
                         [this, button, ribbon] { return press(button, ribbon); }});
  }
  auto fixed = placedHints(toolbarShortcuts(), buttons, items, ribbon, std::nullopt, frames);
  std::move(fixed.begin(), fixed.end(), std::back_inserter(found));
  return found;
}

std::vector<Hint> Session::menuHints(const Ribbon& ribbon) {
  const auto bar = attribute<Element>(ribbon.excel, ax::menuBar);
  Named named(bar ? children(*bar) : std::vector<Element>{});
  std::vector<Hint> found;
  FrameCache titleFrames;  // many commands stand on one title
  for (const MenuCommand& command : menuCommands()) {
    const auto title = menuTitleOf(command);
    if (!title) {
      continue;
    }
    const auto& items = named[*title];
    if (items.empty()) {
      continue;
    }
    found.push_back(Hint{command.keys, titleFrames.of(items.front()), false,
                         [this, path = command.path, ribbon]() -> std::optional<Level> {
                           const auto item = ribbon.menuItem(path);
                           if (!item) {
                             services_.beep.beep();
                             return std::nullopt;
                           }
                           return press(*item, ribbon);
                         }});
  }
  return found;
}

}  // namespace velmora
