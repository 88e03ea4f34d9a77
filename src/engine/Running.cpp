// Running a hint: focusing, pressing or opening its element, lettering the menu it opens, and
// giving the keyboard back to the document afterwards.
#include <algorithm>
#include <chrono>
#include <memory>
#include <semaphore>

#include "engine/Accessibility.h"
#include "engine/Session.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr int menuPolls = 20;
constexpr auto menuPause = 50ms;
constexpr auto pressSlice = 20ms;
constexpr int dialogWatches = 50;
constexpr auto dialogPause = 20ms;
constexpr auto newDialogPause = 100ms;
constexpr int keyboardPasses = 5;
constexpr auto keyboardPause = 30ms;
constexpr KeyCode escapeKey = 53;

bool takesKeyboard(const std::optional<std::string>& role) {
  return role == "AXComboBox" || role == "AXTextField" || role == "AXIncrementor";
}

std::optional<Element> childWithRole(const std::vector<Element>& elements,
                                     std::string_view wanted) {
  for (const Element& element : elements) {
    if (role(element) == wanted) {
      return element;
    }
  }
  return std::nullopt;
}

bool endsWithThreeDots(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0;
}

// The dialog in front and its name (title when not empty, else description), or none.
std::optional<std::string> dialogName(const Ribbon& ribbon) {
  const auto dialog = ribbon.dialog();
  if (!dialog) {
    return std::nullopt;
  }
  return name(*dialog);
}

}  // namespace

std::optional<Level> Session::activate(const Shortcut& entry, const Element& element,
                                       const std::vector<Shortcut>& beside, const Ribbon& ribbon) {
  if (!entry.menu) {
    if (takesKeyboard(role(element))) {
      setFocused(element);
      return std::nullopt;
    }
    return press(element, ribbon);
  }
  if (entry.menu->empty()) {
    if (role(element) == "AXScrollArea") {
      if (const auto items = children(element); !items.empty()) {
        setFocused(items.front());
      }
    }
    if (!childWithRole(children(element), "AXPopover")) {
      showMenu(element, services_.globalQueue);
    }
    return std::nullopt;  // the menu or gallery stays open and the sequence is complete
  }
  return openListedMenu(entry, element, beside, ribbon);
}

std::optional<Level> Session::openListedMenu(const Shortcut& entry, const Element& element,
                                             const std::vector<Shortcut>& beside,
                                             const Ribbon& ribbon) {
  if (!childWithRole(children(element), "AXPopover")) {
    showMenu(element, services_.globalQueue);
  }
  for (int poll = 0; poll < menuPolls; ++poll) {
    std::optional<Element> popover;
    std::optional<Element> menu;
    for (const Element& child : children(element)) {
      const auto childRole = role(child);
      if (childRole == "AXPopover") {
        popover = child;
        break;
      }
      if (childRole == "AXMenu" && !menu) {
        menu = child;
      }
    }
    if (popover) {
      // A popover is lettered from the list the entry came from: for a folded group, the tab's
      // entries and its group rows.
      return Level{
          hintsAmong(beside, descendantsWithRoles(*popover, "AXPopover"), ribbon, std::nullopt),
          {},
          false,
          [popover = *popover] { performAction(popover, ax::cancel); }};
    }
    if (menu) {
      return Level{
          hints(*entry.menu, children(*menu), ribbon, std::nullopt), {}, false, [menu = *menu] {
            performAction(menu, ax::cancel);
          }};
    }
    FrameCache frames;  // the menu window's and its items' frames, read to find the items
    if (auto items = ribbon.menuItemsWithRoles(entry.name, frames); !items.empty()) {
      return Level{hintsAmong(*entry.menu, items, ribbon, std::nullopt, std::move(frames)),
                   {},
                   false,
                   [this, menuName = entry.name, ribbon] { closeMenu(menuName, ribbon); }};
    }
    services_.clock.sleep(menuPause);
  }
  return std::nullopt;
}

std::optional<Level> Session::press(const Element& element, const Ribbon& ribbon) {
  const auto dialogBefore = dialogName(ribbon);
  // Read before the press: a menu item is gone once its menu closes, and its name with it.
  const auto names = tableNames(element);
  const bool opensDialog = std::any_of(names.begin(), names.end(), endsWithThreeDots);
  waitForPress(element, ribbon, dialogBefore);

  for (const Element& ancestor : ancestors(element)) {
    if (role(ancestor) == "AXPopover") {
      performAction(ancestor, ax::cancel);
      break;
    }
  }

  if (opensDialog) {
    // A command that opens a dialog may show it late: watch for up to a second, sleeping only
    // while nothing has changed.
    bool changed = false;
    for (int watch = 0; watch < dialogWatches; ++watch) {
      const auto now = dialogName(ribbon);
      changed = changed || now != dialogBefore;
      if (!changed) {
        services_.clock.sleep(dialogPause);
      }
    }
  }

  if (dialogBefore) {
    return dialogLevel(ribbon);
  }
  if (ribbon.dialog()) {
    services_.clock.sleep(newDialogPause);
    if (ribbon.keyboardIsInText()) {
      return std::nullopt;  // the new dialog put the keyboard in a text field
    }
  }
  return dialogLevel(ribbon);
}

// The press runs on the global queue; the session queue waits in short slices and stops early
// when a dialog opens, closes or changes, since a press that opens a modal dialog may not return
// until the dialog closes.
void Session::waitForPress(const Element& element, const Ribbon& ribbon,
                           const std::optional<std::string>& dialogBefore) {
  auto pressed = std::make_shared<std::binary_semaphore>(0);
  services_.globalQueue.post([element, pressed] {
    performAction(element, ax::press);
    pressed->release();
  });
  while (!services_.clock.wait(*pressed, pressSlice)) {
    const auto now = dialogName(ribbon);
    if (!now && dialogBefore) {
      return;
    }
    if (now && (!dialogBefore || *now != *dialogBefore)) {
      return;
    }
  }
}

void Session::closeMenu(const std::string& menuName, const Ribbon& ribbon) {
  if (const auto button = ribbon.submenuCloseButton(menuName)) {
    performAction(*button, ax::press);
    return;
  }
  if (services_.keys.postKey(pid_, escapeKey, true)) {
    services_.keys.postKey(pid_, escapeKey, false);
  }
  if (ribbon.menuWindow(menuName)) {
    for (int poll = 0; poll < menuPolls; ++poll) {
      if (!ribbon.menuWindow(menuName)) {
        break;
      }
      services_.clock.sleep(menuPause);
    }
  }
  returnKeyboard(ribbon);
}

void Session::returnKeyboard(const Ribbon& ribbon) {
  if (documentFocus_.empty()) {
    return;
  }
  for (int pass = 0; pass < keyboardPasses; ++pass) {
    for (const Element& element : documentFocus_) {
      if (!ribbon.documentFocus().empty()) {
        return;
      }
      setFocused(element);
      services_.clock.sleep(keyboardPause);
    }
  }
}

}  // namespace velmora
