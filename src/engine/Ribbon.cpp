/*
 * Reads the Office window through Accessibility for placement and state checks. A Glance gathers
 * the application, its main window with children, and the focused element with its ancestors, in
 * few round trips. known lets later reads reuse what a glance holds. From glances the code finds
 * tab buttons, the tab body, toolbar buttons and menu-bar items, and walks menus by title path. It
 * also finds menu windows and the front dialog, and tells whether focus is in a document, a text
 * control or a menu.
 */
#include "engine/Ribbon.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/UnicodeText.h"

namespace velmora {
namespace {

// What a sequence's start reads of the application in one round trip.
constexpr std::array<std::string_view, 4> applicationReads{ax::mainWindow, ax::focusedElement,
                                                           ax::menuBar, ax::windows};
// The main window and its children at a sequence's start: the focus chain may pass through them.
constexpr std::array<std::string_view, 7> holderInFocusChain{
    ax::role, ax::children, ax::frame, ax::parent, ax::subrole, ax::title, ax::description};
// A menu window, walked for its items once found.
constexpr std::array<std::string_view, 6> menuWindowReads{ax::subrole, ax::title, ax::description,
                                                          ax::frame,   ax::role,  ax::children};
// What tells a menu window or the dialog's window apart, names it and leads to its controls.
constexpr std::array<std::string_view, 4> dialogWindowReads{ax::subrole, ax::title, ax::description,
                                                            ax::children};
constexpr std::array<std::string_view, 2> namesOnly{ax::title, ax::description};

bool namesContain(const std::vector<std::string>& names, std::string_view wanted) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return sameText(n, wanted); });
}

// The first match in walk order wins; null when none matches.
std::shared_ptr<ElementReads> firstWithRole(const std::vector<WalkedElement>& elements,
                                            std::string_view wanted) {
  for (const WalkedElement& element : elements) {
    if (element.reads->role() == wanted) {
      return element.reads;
    }
  }
  return nullptr;
}

// The main window and its children, read with the given attributes.
void lookAtWindow(Ribbon::Glance& seen, std::span<const std::string_view> attributes) {
  // Without a main window, mainWindow and windowChildren stay empty and later tab and toolbar
  // lookups find nothing.
  const auto window = seen.application->elementAttribute(ax::mainWindow);
  if (!window) {
    return;
  }
  seen.mainWindow = std::make_shared<ElementReads>(*window);
  seen.mainWindow->readTogether(attributes);
  seen.windowChildren = childrenOf(seen.mainWindow, attributes);
}

// The focused element and its ancestors; what the look has read already is not read again.
void lookAtFocus(Ribbon::Glance& seen, std::span<const std::string_view> attributes) {
  const auto focused = seen.application->elementAttribute(ax::focusedElement);
  if (!focused) {
    return;
  }
  // Reuses reads the glance already holds, such as the main window or one of its children.
  seen.focused = seen.known(*focused);
  if (!seen.focused) {
    seen.focused = std::make_shared<ElementReads>(*focused);
  }
  seen.focused->readTogether(attributes);
  // known is passed so ancestors already in the glance can be reused.
  seen.focusAncestors = ancestorsOf(*seen.focused, attributes,
                                    [&](const Element& element) { return seen.known(element); });
}

// The toolbar is a child of the main window or a grandchild through one of its groups.
std::shared_ptr<ElementReads> toolbarAmong(const std::vector<WalkedElement>& windowChildren) {
  // A direct toolbar child wins over one inside a group.
  if (auto toolbar = firstWithRole(windowChildren, "AXToolbar")) {
    return toolbar;
  }
  for (const WalkedElement& child : windowChildren) {
    if (child.reads->role() == "AXGroup") {
      // Only groups are opened, and only one level deep.
      if (auto toolbar = firstWithRole(childrenOf(child.reads, reads::holder), "AXToolbar")) {
        return toolbar;
      }
    }
  }
  return nullptr;
}

// The menu-bar lookup: items whose main name is the title, else those bearing it among later names.
std::shared_ptr<ElementReads> itemNamed(const std::vector<WalkedElement>& items,
                                        std::string_view title) {
  std::shared_ptr<ElementReads> byOtherName;
  for (const WalkedElement& item : items) {
    const auto names = tableNamesOf(item.reads->name());
    // A main-name match returns at once; the first later-name match is only a fallback. Example:
    // looking for "B" among [main "A" with later "B", main "B"] returns the second item.
    if (sameText(names.front(), title)) {
      return item.reads;
    }
    if (!byOtherName && std::any_of(names.begin() + 1, names.end(),
                                    [&](const std::string& n) { return sameText(n, title); })) {
      byOtherName = item.reads;
    }
  }
  return byOtherName;
}

}  // namespace

// Searches the main window, its children, the focus and then its ancestors; the first match wins,
// and null means the glance has not read it.
std::shared_ptr<ElementReads> Ribbon::Glance::known(const Element& element) const {
  if (mainWindow && mainWindow->element() == element) {
    return mainWindow;
  }
  for (const WalkedElement& child : windowChildren) {
    if (child.reads->element() == element) {
      return child.reads;
    }
  }
  if (focused && focused->element() == element) {
    return focused;
  }
  for (const auto& ancestor : focusAncestors) {
    if (ancestor->element() == element) {
      return ancestor;
    }
  }
  return nullptr;
}

Ribbon::Glance Ribbon::glance() const {
  Glance seen;
  // The application's four attributes come back in one round trip, then the window and focus are
  // read from them.
  seen.application = std::make_shared<ElementReads>(excel);
  seen.application->readTogether(applicationReads);
  lookAtWindow(seen, holderInFocusChain);
  lookAtFocus(seen, reads::focusChain);
  return seen;
}

// Reads the main window and its children only; focus fields stay empty.
Ribbon::Glance Ribbon::windowGlance() const {
  Glance seen;
  seen.application = std::make_shared<ElementReads>(excel);
  lookAtWindow(seen, reads::holder);
  return seen;
}

Ribbon::Glance Ribbon::focusGlance(std::span<const std::string_view> applicationReads,
                                   std::span<const std::string_view> chainReads) const {
  Glance seen;
  seen.application = std::make_shared<ElementReads>(excel);
  seen.application->readTogether(applicationReads);
  lookAtFocus(seen, chainReads);
  return seen;
}

std::shared_ptr<ElementReads> Ribbon::tabGroup(const Glance& glance) const {
  return firstWithRole(glance.windowChildren, "AXTabGroup");
}

std::vector<Element> Ribbon::tabs() const {
  return elementsOf(tabButtons(windowGlance()));
}

// Only radio buttons among the tab group's children are tab buttons; no tab group gives an empty
// list.
std::vector<std::shared_ptr<ElementReads>> Ribbon::tabButtons(const Glance& glance) const {
  std::vector<std::shared_ptr<ElementReads>> buttons;
  if (const auto group = tabGroup(glance)) {
    for (WalkedElement& child : childrenOf(group, reads::control)) {
      if (child.reads->role() == "AXRadioButton") {
        buttons.push_back(std::move(child.reads));
      }
    }
  }
  return buttons;
}

std::optional<Element> Ribbon::tabCommands() const {
  if (const auto body = tabBody()) {
    return body->element();
  }
  return std::nullopt;
}

// Takes a fresh window glance each call, so tabLevel's polling sees the ribbon as it is now. The
// body is the tab group's first scroll-area child.
std::shared_ptr<ElementReads> Ribbon::tabBody() const {
  const auto group = tabGroup(windowGlance());
  if (!group) {
    return nullptr;
  }
  return firstWithRole(childrenOf(group, reads::control), "AXScrollArea");
}

std::vector<Element> Ribbon::toolbarButtons() const {
  return elementsOf(toolbarButtonsRead(windowGlance()));
}

std::vector<WalkedElement> Ribbon::toolbarButtonsRead(const Glance& glance) const {
  std::vector<WalkedElement> buttons;
  const auto toolbar = toolbarAmong(glance.windowChildren);
  if (!toolbar) {
    return buttons;
  }
  for (WalkedElement& element : walkBelow(toolbar, reads::control)) {
    const auto role = element.reads->role();
    // Buttons and menu buttons anywhere below the toolbar are kept in walk order, the order
    // toolbarHints numbers them in.
    if (role == "AXButton" || role == "AXMenuButton") {
      buttons.push_back(std::move(element));
    }
  }
  return buttons;
}

// Walks the menu bar one title at a time. Each title is matched among the current level's items,
// and the next level is the children of that item's first child. An empty path or any unmatched
// title gives none.
std::optional<Element> Ribbon::menuItem(const std::vector<std::string>& path) const {
  if (path.empty()) {
    return std::nullopt;
  }
  const auto bar = attribute<Element>(excel, ax::menuBar);
  std::vector<WalkedElement> level;
  if (bar) {
    level = childrenOf(std::make_shared<ElementReads>(*bar), reads::menuBarItem);
  }
  std::shared_ptr<ElementReads> item;
  for (const std::string& title : path) {
    item = itemNamed(level, title);
    if (!item) {
      return std::nullopt;
    }
    const auto itemChildren = item->children();
    // An item without children leaves an empty level, so a further title fails to match.
    level = itemChildren.empty() ? std::vector<WalkedElement>{}
                                 : childrenOf(std::make_shared<ElementReads>(itemChildren.front()),
                                              reads::menuBarItem);
  }
  return item->element();
}

std::vector<std::shared_ptr<ElementReads>> Ribbon::menuBarItems(const Glance& glance) const {
  std::vector<std::shared_ptr<ElementReads>> items;
  if (const auto bar = glance.application->elementAttribute(ax::menuBar)) {
    for (WalkedElement& item :
         childrenOf(std::make_shared<ElementReads>(*bar), reads::menuBarItem)) {
      items.push_back(std::move(item.reads));
    }
  }
  return items;
}

std::shared_ptr<ElementReads> Ribbon::menuWindowRead(
    const std::string& menuName, std::span<const std::string_view> attributes) const {
  for (const Element& window :
       attribute<std::vector<Element>>(excel, ax::windows).value_or(std::vector<Element>{})) {
    auto read = std::make_shared<ElementReads>(window);
    read->readTogether(attributes);
    // A menu window has subrole AXUnknown and names that include menuName; the first in the
    // application's window order wins.
    if (namesContain(tableNamesOf(read->name()), menuName) && read->subrole() == "AXUnknown") {
      return read;
    }
  }
  return nullptr;
}

std::optional<Element> Ribbon::menuWindow(const std::string& menuName) const {
  if (const auto window = menuWindowRead(menuName, dialogWindowReads)) {
    return window->element();
  }
  return std::nullopt;
}

std::vector<Element> Ribbon::menuItems(const std::string& menuName) const {
  return elementsOf(menuItemsRead(menuName));
}

std::vector<WalkedElement> Ribbon::menuItemsRead(const std::string& menuName) const {
  const auto window = menuWindowRead(menuName, menuWindowReads);
  if (!window) {
    return {};
  }
  const Rect bounds = window->frame();
  std::vector<WalkedElement> items;
  for (WalkedElement& element : walkBelow(window, reads::control)) {
    const Rect f = element.reads->frame();
    // Controls whose centre lies outside the menu window are dropped.
    if (bounds.contains({f.midX(), f.midY()})) {
      items.push_back(std::move(element));
    }
  }
  return items;
}

bool Ribbon::hasOpenMenu() const {
  const auto all = attribute<std::vector<Element>>(excel, ax::windows);
  // Any window of subrole AXUnknown counts as an open menu.
  return all && std::any_of(all->begin(), all->end(), [](const Element& window) {
           return attribute<std::string>(window, ax::subrole) == "AXUnknown";
         });
}

std::optional<Element> Ribbon::submenuCloseButton(const std::string& menuName) const {
  const auto window = menuWindowRead(menuName, menuWindowReads);
  if (!window) {
    return std::nullopt;
  }
  for (const WalkedElement& element : walkBelow(window, namesOnly)) {
    // Only names are read while looking for the "close submenu" control.
    if (namesContain(tableNamesOf(element.reads->name()), "close submenu")) {
      return element.reads->element();
    }
  }
  return std::nullopt;
}

std::optional<Element> Ribbon::dialog() const {
  if (auto front = frontDialog()) {
    return std::move(front->window);
  }
  return std::nullopt;
}

std::optional<Ribbon::FrontDialog> Ribbon::frontDialog() const {
  return frontDialog(
      attribute<std::vector<Element>>(excel, ax::windows).value_or(std::vector<Element>{}),
      nullptr);
}

std::optional<Ribbon::FrontDialog> Ribbon::frontDialog(const Glance& glance) const {
  return frontDialog(glance.application->elementsAttribute(ax::windows), &glance);
}

// Only a window of the dialog subrole is described by its children: no other can be the dialog.
std::optional<Ribbon::FrontDialog> Ribbon::frontDialog(const std::vector<Element>& all,
                                                       const Glance* glance) const {
  std::vector<WindowDescription> descriptions;
  std::vector<std::shared_ptr<ElementReads>> windows;
  std::vector<std::vector<ElementReads>> childrenRead;
  descriptions.reserve(all.size());
  childrenRead.reserve(all.size());
  for (const Element& window : all) {
    // With a glance, windows it already read are reused; without one, each window gets fresh
    // reads.
    auto read = glance ? glance->known(window) : nullptr;
    if (!read) {
      read = std::make_shared<ElementReads>(window);
    }
    read->readTogether(dialogWindowReads);
    WindowDescription description{read->subrole().value_or(""), {}};
    std::vector<ElementReads> children;
    if (description.subrole == "AXDialog") {
      for (Element& child : read->children()) {
        children.emplace_back(std::move(child));
      }
      // Only a window of one child can be the sharing indicator: the children of any other are
      // counted, not read, and left to the reader of the dialog's controls.
      for (ElementReads& part : children) {
        if (children.size() == 1) {
          part.readTogether(reads::dialogPart);
          description.children.push_back({part.role().value_or(""), tableNamesOf(part.name())});
        } else {
          description.children.push_back({});
        }
      }
    }
    descriptions.push_back(std::move(description));
    windows.push_back(std::move(read));
    childrenRead.push_back(std::move(children));
  }
  // descriptions, windows and childrenRead share positions, so the index picks from all three.
  if (const auto index = dialogIndex(descriptions)) {
    // The child reads objects built here go out with the dialog.
    return FrontDialog{windows[*index]->element(), windows[*index]->name(),
                       std::move(childrenRead[*index])};
  }
  return std::nullopt;
}

// Returns the first AXDialog window that is not the sharing indicator. Example: [normal window,
// dialog whose one child is an AXButton named WindowSharingSessionButton, dialog] gives 2.
std::optional<std::size_t> Ribbon::dialogIndex(const std::vector<WindowDescription>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const WindowDescription& window = windows[i];
    if (window.subrole != "AXDialog") {
      continue;
    }
    const bool isSharingIndicator =
        window.children.size() == 1 && window.children.front().role == "AXButton" &&
        namesContain(window.children.front().names, "WindowSharingSessionButton");
    if (!isSharingIndicator) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<Element> Ribbon::documentFocus() const {
  // Only the focus and main window are read from the application, and only parent and role along
  // the chain.
  return documentFocus(focusGlance(std::array{ax::focusedElement, ax::mainWindow},
                                   std::array{ax::parent, ax::role}));
}

std::vector<Element> Ribbon::documentFocus(const Glance& glance) const {
  const auto mainWindow = glance.application->elementAttribute(ax::mainWindow);
  if (!glance.focused || !mainWindow) {
    return {};
  }
  const auto& chain = glance.focusAncestors;
  // The main window must be among the focus's ancestors.
  if (std::none_of(chain.begin(), chain.end(),
                   [&](const auto& a) { return a->element() == *mainWindow; })) {
    return {};  // the focus is in another window, such as a dialog or a menu
  }
  std::optional<Element> outermostLayoutArea;
  for (const auto& ancestor : chain) {
    const auto role = ancestor->role();
    if (role == "AXTabGroup") {
      return {};  // the focus is in the ribbon
    }
    // A later layout area in the chain replaces an earlier one, so the one kept is the last in
    // ancestor order.
    if (role == "AXLayoutArea") {
      outermostLayoutArea = ancestor->element();
    }
  }
  // The result is the focused element, followed by the layout area when there is one.
  std::vector<Element> focus{glance.focused->element()};
  if (outermostLayoutArea) {
    focus.push_back(*outermostLayoutArea);
  }
  return focus;
}

bool Ribbon::keyboardIsInText() const {
  const auto focused = attribute<Element>(excel, ax::focusedElement);
  if (!focused) {
    return false;
  }
  ElementReads read(*focused);
  // Enabled and role come back in one read; a disabled focus is not counted as text.
  read.readTogether(std::array{ax::enabled, ax::role});
  if (!read.isEnabled()) {
    return false;
  }
  const auto focusedRole = read.role().value_or("");
  // Tables and outlines count along with text fields, text areas and combo boxes.
  return focusedRole == "AXTextField" || focusedRole == "AXTextArea" ||
         focusedRole == "AXComboBox" || focusedRole == "AXTable" || focusedRole == "AXOutline";
}

bool Ribbon::keyboardIsInMenu() const {
  return keyboardIsInMenu(
      focusGlance(std::array{ax::focusedElement}, std::array{ax::parent, ax::role, ax::subrole}));
}

bool Ribbon::keyboardIsInMenu(const Glance& glance) const {
  if (!glance.focused) {
    return false;
  }
  // The focused element is tested as well as its ancestors.
  std::vector<std::shared_ptr<ElementReads>> chain{glance.focused};
  chain.insert(chain.end(), glance.focusAncestors.begin(), glance.focusAncestors.end());
  bool inPopover = false;
  bool inTabGroup = false;
  for (const auto& element : chain) {
    const auto role = element->role();
    // A menu window anywhere in the chain decides at once.
    if (role == "AXWindow" && element->subrole() == "AXUnknown") {
      return true;
    }
    inPopover = inPopover || role == "AXPopover";
    inTabGroup = inTabGroup || role == "AXTabGroup";
  }
  // Otherwise the focus counts as in a menu only when the chain passes both a popover and a tab
  // group.
  return inPopover && inTabGroup;
}

}  // namespace velmora
