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

bool hasChildWithRole(const std::vector<WalkedElement>& children, std::string_view wanted) {
  return std::any_of(children.begin(), children.end(),
                     [&](const WalkedElement& child) { return child.reads->role() == wanted; });
}

bool endsWithThreeDots(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0;
}

// The name of the dialog in front (title when not empty, else description), or none.
std::optional<std::string> dialogName(const Ribbon& ribbon) {
  if (auto dialog = ribbon.frontDialog()) {
    return std::move(dialog->name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Level> Session::activate(const Shortcut& entry, const Element& element,
                                       const std::vector<Shortcut>& beside, const Ribbon& ribbon) {
  const auto control = std::make_shared<ElementReads>(element);
  control->readTogether(reads::holder);
  if (!entry.menu) {
    if (takesKeyboard(control->role())) {
      setFocused(element);
      return std::nullopt;
    }
    return press(element, ribbon);
  }
  if (entry.menu->empty()) {
    const auto items = childrenOf(control, reads::holder);
    const bool hasPopover = hasChildWithRole(items, "AXPopover");
    if (control->role() == "AXScrollArea" && !items.empty()) {
      setFocused(items.front().reads->element());
    }
    if (!hasPopover) {
      showMenu(element, control->role(), services_.globalQueue);
    }
    return std::nullopt;  // the menu or gallery stays open and the sequence is complete
  }
  return openListedMenu(entry, *control, beside, ribbon);
}

std::optional<Level> Session::openListedMenu(const Shortcut& entry, ElementReads& control,
                                             const std::vector<Shortcut>& beside,
                                             const Ribbon& ribbon) {
  const Element& element = control.element();
  // What lies below the control is read afresh once the menu has been asked for, and at each poll.
  std::vector<WalkedElement> below =
      childrenOf(std::make_shared<ElementReads>(control), controlReads());
  bool belowIsFresh = true;
  if (!hasChildWithRole(below, "AXPopover")) {
    showMenu(element, control.role(), services_.globalQueue);
    belowIsFresh = false;
  }
  for (int poll = 0; poll < menuPolls; ++poll) {
    if (!belowIsFresh) {
      below = childrenOf(std::make_shared<ElementReads>(element), controlReads());
    }
    belowIsFresh = false;
    std::shared_ptr<ElementReads> popover;
    std::shared_ptr<ElementReads> menu;
    for (WalkedElement& child : below) {
      const auto childRole = child.reads->role();
      if (childRole == "AXPopover") {
        popover = child.reads;
        break;
      }
      if (childRole == "AXMenu" && !menu) {
        menu = child.reads;
      }
    }
    if (popover) {
      // A popover is lettered from the list the entry came from: for a folded group, the tab's
      // entries and its group rows.
      return Level{hintsAmong(beside, walkBelow(popover, controlReads()), ribbon, std::nullopt),
                   {},
                   false,
                   [popover = popover->element()] { performAction(popover, ax::cancel); }};
    }
    if (menu) {
      return Level{hintsAmong(*entry.menu, childrenOf(menu, controlReads()), ribbon, std::nullopt),
                   {},
                   false,
                   [menu = menu->element()] { performAction(menu, ax::cancel); }};
    }
    if (auto items = ribbon.menuItemsRead(entry.name); !items.empty()) {
      return Level{hintsAmong(*entry.menu, items, ribbon, std::nullopt),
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

  ElementReads pressed(element);
  for (const auto& ancestor : ancestorsOf(pressed, std::array{ax::role})) {
    if (ancestor->role() == "AXPopover") {
      performAction(ancestor->element(), ax::cancel);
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
