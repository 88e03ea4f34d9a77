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

// Up to 20 polls 50 ms apart: a tab's body is waited for at most about one second.
constexpr int tabBodyPolls = 20;
constexpr auto tabBodyPause = 50ms;
// Only the first nine quick-access buttons get digits, "1" to "9".
constexpr std::size_t quickAccessDigits = 9;

// The test uses the inner frame's centre, so a control only partly cut off still counts as inside.
bool isCenterInside(const Rect& inner, const Rect& outer) {
  return outer.contains({inner.midX(), inner.midY()});
}

std::vector<PlacementItem> placementItems(const std::vector<WalkedElement>& elements) {
  std::vector<PlacementItem> items;
  items.reserve(elements.size());
  for (const WalkedElement& element : elements) {
    // A missing role becomes the empty string, the form PlacementItem uses for no role.
    items.push_back({tableNamesOf(element.reads->name()), element.reads->role().value_or("")});
  }
  return items;
}

// Elements met one by one: each is read with its parent, and siblings share their parent's reads.
std::vector<WalkedElement> withHolders(const std::vector<Element>& elements,
                                       std::span<const std::string_view> attributes) {
  // The parent attribute is added so each element's parent comes back in the same read.
  std::vector<std::string_view> all(attributes.begin(), attributes.end());
  all.push_back(ax::parent);
  std::vector<WalkedElement> read;
  std::vector<std::shared_ptr<ElementReads>> holders;
  for (const Element& element : elements) {
    auto reads = std::make_shared<ElementReads>(element);
    reads->readTogether(all);
    std::shared_ptr<ElementReads> holder;
    if (const auto parent = reads->parent()) {
      // Siblings find their parent in holders by a linear search and share one ElementReads for
      // it.
      const auto known = std::find_if(holders.begin(), holders.end(),
                                      [&](const auto& h) { return h->element() == *parent; });
      holder = known != holders.end()
                   ? *known
                   : holders.emplace_back(std::make_shared<ElementReads>(*parent));
    }
    // An element without a parent keeps a null holder, which skips the holder test in placedHints.
    read.push_back({std::move(reads), std::move(holder)});
  }
  return read;
}

std::shared_ptr<ElementReads> readsOf(const std::vector<std::shared_ptr<ElementReads>>& read,
                                      const Element& element) {
  for (const auto& each : read) {
    if (each->element() == element) {
      return each;
    }
  }
  // An element not among the reads gets a fresh reads object of its own.
  return std::make_shared<ElementReads>(element);
}

std::vector<std::vector<std::string>> namesOf(
    const std::vector<std::shared_ptr<ElementReads>>& read) {
  std::vector<std::vector<std::string>> names;
  for (const auto& each : read) {
    names.push_back(tableNamesOf(each->name()));
  }
  return names;
}

// The menu-bar title over which a legacy menu sequence is drawn: the menu its first letter names.
std::optional<std::string> menuTitleOf(const MenuCommand& command) {
  const auto& letters = menuLetters();
  // A command with no keys, or whose first key is not in menuLetters, gets no title and is skipped
  // by menuHints.
  if (command.keys.empty()) {
    return std::nullopt;
  }
  if (auto found = letters.find(command.keys.front()); found != letters.end()) {
    return found->second;
  }
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> Session::controlReads() const {
  // "AXEnabled" stands last; it is not read when disabled controls are lettered too.
  return showDisabledControls ? std::span(reads::control).first(reads::control.size() - 1)
                              : std::span(reads::control);
}

std::vector<Hint> Session::hints(const std::vector<Shortcut>& entries,
                                 const std::vector<Element>& elements, const Ribbon& ribbon,
                                 std::optional<std::size_t> groupsFrom) {
  return hintsAmong(entries, withHolders(elements, controlReads()), ribbon, groupsFrom);
}

std::vector<Hint> Session::hintsAmong(const std::vector<Shortcut>& entries,
                                      const std::vector<WalkedElement>& elements,
                                      const Ribbon& ribbon, std::optional<std::size_t> groupsFrom) {
  return placedHints(entries, elements, placementItems(elements), ribbon, groupsFrom);
}

std::vector<Hint> Session::placedHints(const std::vector<Shortcut>& entries,
                                       const std::vector<WalkedElement>& elements,
                                       const std::vector<PlacementItem>& items,
                                       const Ribbon& ribbon,
                                       std::optional<std::size_t> groupsFrom) {
  // places gives each entry the index of its item or none; items line up with elements by index,
  // so that index picks the walked element.
  const auto placed = places(entries, items);
  // Every hint's action needs the whole list (a popover is lettered from it); share one copy.
  const auto list = std::make_shared<const std::vector<Shortcut>>(entries);
  std::vector<Hint> found;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!placed[e]) {
      continue;
    }
    const WalkedElement& placedOn = elements[*placed[e]];
    const Rect elementFrame = placedOn.reads->frame();
    if (placedOn.holder && !isCenterInside(elementFrame, placedOn.holder->frame())) {
      continue;  // scrolled or folded out of its group
    }
    // Disabled controls are dropped unless showDisabledControls is set, in which case controlReads
    // never read AXEnabled.
    if (!showDisabledControls && !placedOn.reads->isEnabled()) {
      continue;
    }
    // Entries from groupsFrom on are group rows appended after the tab's commands. Example: with 5
    // commands and groupsFrom 5, entry 7 opens a group.
    const bool opensGroup = groupsFrom && e >= *groupsFrom;
    found.push_back(Hint{entries[e].keys, elementFrame, opensGroup,
                         [this, list, e, element = placedOn.reads->element(), ribbon] {
                           return activate((*list)[e], element, *list, ribbon);
                         }});
  }
  return found;
}

std::vector<Hint> Session::tabHints(const Ribbon& ribbon) {
  return tabHints(ribbon, ribbon.tabButtons(ribbon.windowGlance()));
}

std::vector<Hint> Session::tabHints(const Ribbon& ribbon,
                                    const std::vector<std::shared_ptr<ElementReads>>& buttons) {
  // Tab buttons are indexed by the table names read with them.
  Named named(elementsOf(buttons), namesOf(buttons));
  std::vector<Hint> found;
  for (const Tab& tab : ribbonTabs(office_)) {
    // For a tab with leftOf, a lone button that also answers to the right-hand tab's name is left
    // to that tab.
    if (tab.leftOf) {
      const auto& bearers = named[tab.name];
      const auto& rightTabs = named[*tab.leftOf];
      if (bearers.size() == 1 &&
          std::find(rightTabs.begin(), rightTabs.end(), bearers.front()) != rightTabs.end()) {
        continue;  // the only button of this title is the tab to its right
      }
    }
    // A tab is lettered only if some button bears its beside name, or its own name when beside is
    // absent.
    if (named[tab.beside.value_or(tab.name)].empty()) {
      continue;
    }
    // take hands each button out once, so two tabs of one name get different buttons in table
    // order.
    const auto button = named.take(tab.name, 1, std::nullopt);
    if (!button) {
      continue;
    }
    // The tables live for the whole run, so the action keeps a reference to its tab.
    found.push_back(Hint{tab.keys, readsOf(buttons, *button)->frame(), false,
                         [this, button = *button, ribbon, &tab] {
                           return std::optional<Level>(tabLevel(button, ribbon, tab));
                         }});
  }
  return found;
}

Level Session::tabLevel(const Element& button, const Ribbon& ribbon, const Tab& tab) {
  // A radio button with value 1 is already selected, so it is not pressed again.
  if (attribute<std::int64_t>(button, ax::value) != 1) {
    performAction(button, ax::press);
  }
  // The level is built from the body that the last poll found, so it is not looked for again.
  std::shared_ptr<ElementReads> body;
  std::vector<WalkedElement> commands;
  // An absent body or a body with no controls yet counts as not ready; the loop waits and looks
  // again.
  for (int poll = 0; poll < tabBodyPolls; ++poll) {
    body = ribbon.tabBody();
    if (body) {
      commands = walkBelow(body, controlReads());
    }
    if (!commands.empty()) {
      break;
    }
    services_.clock.sleep(tabBodyPause);
  }
  const auto rows = groupRows(tab.shortcuts, tab.groups);
  // Without a body the frame is empty, so no hint's centre lies inside and no hint is kept.
  const Rect bodyFrame = body ? body->frame() : Rect{};

  std::vector<Shortcut> entries = tab.shortcuts;
  entries.insert(entries.end(), rows.begin(), rows.end());
  // Passing tab.shortcuts.size() marks the appended group rows as hints that open a group.
  auto all = hintsAmong(entries, commands, ribbon, tab.shortcuts.size());
  std::vector<Hint> kept;
  for (Hint& hint : all) {
    if (isCenterInside(hint.frame, bodyFrame)) {
      kept.push_back(std::move(hint));
    }
  }
  // Commands with no kept hint of their keys are reported as unseen, such as ones outside the body
  // or not found.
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
  // Excel uses the shared foldedGroups table; Word and PowerPoint use the tab's own groups.
  const auto& folded = office_ == OfficeApp::excel ? foldedGroups() : groups;
  std::vector<Shortcut> rows;
  for (const Shortcut& group : folded) {
    const bool listedOnTab =
        std::any_of(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) {
          // A group already on the tab as a same-named command, with no role or the menu-button
          // role, gets no extra row.
          return s.name == group.name && (!s.role || *s.role == "AXMenuButton");
        });
    if (!listedOnTab) {
      rows.push_back(Shortcut{group.keys, group.name, 1, "AXMenuButton", shortcuts});
    }
  }
  return rows;
}

std::vector<Hint> Session::toolbarHints(const Ribbon& ribbon) {
  return toolbarHints(ribbon, ribbon.toolbarButtonsRead(ribbon.windowGlance()));
}

std::vector<Hint> Session::toolbarHints(const Ribbon& ribbon,
                                        const std::vector<WalkedElement>& buttons) {
  const auto items = placementItems(buttons);
  std::vector<Hint> found;
  for (std::size_t i = 0; i < buttons.size() && i < quickAccessDigits; ++i) {
    const auto& names = items[i].names;
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) {
          return sameText(n, "Customise Quick Access Toolbar");
        })) {
      // Scanning stops at the customise button, so buttons after it get no digit.
      break;
    }
    ElementReads& button = *buttons[i].reads;
    if (!showDisabledControls && !button.isEnabled()) {
      continue;  // keeps its number: the next button gets the next digit
    }
    found.push_back(
        Hint{std::to_string(i + 1), button.frame(), false,
             [this, button = button.element(), ribbon] { return press(button, ribbon); }});
  }
  // The fixed toolbar shortcuts are placed among the same buttons and follow the digit hints.
  auto fixed = placedHints(toolbarShortcuts(), buttons, items, ribbon, std::nullopt);
  std::move(fixed.begin(), fixed.end(), std::back_inserter(found));
  return found;
}

std::vector<Hint> Session::menuHints(const Ribbon& ribbon) {
  Ribbon::Glance application;
  // This glance holds only the application, from which menuBarItems reads the menu bar.
  application.application = std::make_shared<ElementReads>(ribbon.excel);
  return menuHints(ribbon, application);
}

std::vector<Hint> Session::menuHints(const Ribbon& ribbon, const Ribbon::Glance& glance) {
  const auto barItems = ribbon.menuBarItems(glance);
  Named named(elementsOf(barItems), namesOf(barItems));
  std::vector<Hint> found;
  for (const MenuCommand& command : menuCommands()) {
    const auto title = menuTitleOf(command);
    if (!title) {
      continue;
    }
    // When several bar items bear the title, the first frames the badge.
    const auto& items = named[*title];
    if (items.empty()) {
      continue;
    }
    found.push_back(Hint{command.keys, readsOf(barItems, items.front())->frame(), false,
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
