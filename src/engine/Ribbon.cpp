#include "engine/Ribbon.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/UnicodeText.h"

namespace velmora {
namespace {

bool hasRole(const Element& element, std::string_view wanted) {
  return role(element) == wanted;
}

std::optional<Element> firstWithRole(const std::vector<Element>& elements,
                                     std::string_view wanted) {
  for (const Element& element : elements) {
    if (hasRole(element, wanted)) {
      return element;
    }
  }
  return std::nullopt;
}

bool namesContain(const std::vector<std::string>& names, std::string_view wanted) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return sameText(n, wanted); });
}

std::optional<Element> firstAmong(const std::vector<RoledElement>& elements,
                                  std::string_view wanted) {
  for (const RoledElement& element : elements) {
    if (element.role == wanted) {
      return element.element;
    }
  }
  return std::nullopt;
}

std::vector<RoledElement> childrenWithRoles(const std::optional<Element>& element) {
  std::vector<RoledElement> out;
  if (element) {
    for (Element& child : children(*element)) {
      auto childRole = role(child);
      out.push_back({std::move(child), std::move(childRole)});
    }
  }
  return out;
}

// The focused element and its ancestors; a role found among `known` is not read again.
void readFocus(const Element& application, Ribbon::Glance& glance,
               const std::vector<RoledElement>& known) {
  glance.focused = attribute<Element>(application, ax::focusedElement);
  if (!glance.focused) {
    return;
  }
  for (Element& ancestor : ancestors(*glance.focused)) {
    const auto seen = std::find_if(known.begin(), known.end(),
                                   [&](const RoledElement& k) { return k.element == ancestor; });
    auto ancestorRole = seen != known.end() ? seen->role : role(ancestor);
    glance.focusAncestors.push_back({std::move(ancestor), std::move(ancestorRole)});
  }
}

// A window's subrole, from the glance when it read it already.
std::optional<std::string> subroleOf(const Element& window, const Ribbon::Glance* glance) {
  if (glance) {
    for (const auto& [known, subrole] : glance->windowSubroles) {
      if (known == window) {
        return subrole;
      }
    }
  }
  return attribute<std::string>(window, ax::subrole);
}

std::vector<Element> tabButtonsOf(const std::optional<Element>& group) {
  std::vector<Element> buttons;
  if (group) {
    for (Element& child : children(*group)) {
      if (hasRole(child, "AXRadioButton")) {
        buttons.push_back(std::move(child));
      }
    }
  }
  return buttons;
}

// The toolbar is a child of the main window or a grandchild through one of its groups.
std::optional<Element> toolbarAmong(const std::vector<RoledElement>& windowChildren) {
  if (auto toolbar = firstAmong(windowChildren, "AXToolbar")) {
    return toolbar;
  }
  for (const RoledElement& child : windowChildren) {
    if (child.role == "AXGroup") {
      if (auto toolbar = firstWithRole(children(child.element), "AXToolbar")) {
        return toolbar;
      }
    }
  }
  return std::nullopt;
}

std::vector<RoledElement> toolbarButtonsOf(const std::optional<Element>& toolbar) {
  std::vector<RoledElement> buttons;
  if (!toolbar) {
    return buttons;
  }
  for (RoledElement& element : descendantsWithRoles(*toolbar, "AXToolbar")) {
    if (element.role == "AXButton" || element.role == "AXMenuButton") {
      buttons.push_back(std::move(element));
    }
  }
  return buttons;
}

// The menu-bar lookup: items whose main name is the title, else those bearing it among later names.
std::optional<Element> itemNamed(const std::vector<Element>& items, std::string_view title) {
  std::optional<Element> byOtherName;
  for (const Element& item : items) {
    const auto names = tableNames(item);
    if (sameText(names.front(), title)) {
      return item;
    }
    if (!byOtherName && std::any_of(names.begin() + 1, names.end(),
                                    [&](const std::string& n) { return sameText(n, title); })) {
      byOtherName = item;
    }
  }
  return byOtherName;
}

}  // namespace

std::optional<Element> Ribbon::mainWindow() const {
  return attribute<Element>(excel, ax::mainWindow);
}

std::vector<Element> Ribbon::windows() const {
  return attribute<std::vector<Element>>(excel, ax::windows).value_or(std::vector<Element>{});
}

std::optional<Element> Ribbon::tabGroup() const {
  const auto window = mainWindow();
  if (!window) {
    return std::nullopt;
  }
  return firstWithRole(children(*window), "AXTabGroup");
}

Ribbon::Glance Ribbon::glance() const {
  Glance seen;
  seen.mainWindow = mainWindow();
  seen.windowChildren = childrenWithRoles(seen.mainWindow);
  readFocus(excel, seen, seen.windowChildren);
  for (const RoledElement& ancestor : seen.focusAncestors) {
    if (ancestor.role == "AXWindow") {
      seen.windowSubroles.emplace_back(ancestor.element,
                                       attribute<std::string>(ancestor.element, ax::subrole));
    }
  }
  return seen;
}

std::vector<Element> Ribbon::tabs() const {
  return tabButtonsOf(tabGroup());
}

std::vector<Element> Ribbon::tabs(const Glance& glance) const {
  return tabButtonsOf(firstAmong(glance.windowChildren, "AXTabGroup"));
}

std::optional<Element> Ribbon::tabCommands() const {
  const auto group = tabGroup();
  if (!group) {
    return std::nullopt;
  }
  return firstWithRole(children(*group), "AXScrollArea");
}

std::vector<Element> Ribbon::toolbarButtons() const {
  std::vector<Element> buttons;
  for (RoledElement& button : toolbarButtonsWithRoles()) {
    buttons.push_back(std::move(button.element));
  }
  return buttons;
}

std::vector<RoledElement> Ribbon::toolbarButtonsWithRoles() const {
  return toolbarButtonsOf(toolbarAmong(childrenWithRoles(mainWindow())));
}

std::vector<RoledElement> Ribbon::toolbarButtonsWithRoles(const Glance& glance) const {
  return toolbarButtonsOf(toolbarAmong(glance.windowChildren));
}

std::optional<Element> Ribbon::menuItem(const std::vector<std::string>& path) const {
  if (path.empty()) {
    return std::nullopt;
  }
  const auto bar = attribute<Element>(excel, ax::menuBar);
  std::vector<Element> level = bar ? children(*bar) : std::vector<Element>{};
  std::optional<Element> item;
  for (const std::string& title : path) {
    item = itemNamed(level, title);
    if (!item) {
      return std::nullopt;
    }
    const auto itemChildren = children(*item);
    level = itemChildren.empty() ? std::vector<Element>{} : children(itemChildren.front());
  }
  return item;
}

std::optional<Element> Ribbon::menuWindow(const std::string& menuName) const {
  for (const Element& window : windows()) {
    if (namesContain(tableNames(window), menuName) &&
        attribute<std::string>(window, ax::subrole) == "AXUnknown") {
      return window;
    }
  }
  return std::nullopt;
}

std::vector<Element> Ribbon::menuItems(const std::string& menuName) const {
  FrameCache frames;
  std::vector<Element> items;
  for (RoledElement& item : menuItemsWithRoles(menuName, frames)) {
    items.push_back(std::move(item.element));
  }
  return items;
}

std::vector<RoledElement> Ribbon::menuItemsWithRoles(const std::string& menuName,
                                                     FrameCache& frames) const {
  const auto window = menuWindow(menuName);
  if (!window) {
    return {};
  }
  const Rect bounds = frames.of(*window);
  std::vector<RoledElement> items;
  for (RoledElement& element : descendantsWithRoles(*window)) {
    const Rect f = frames.of(element.element);
    if (bounds.contains({f.midX(), f.midY()})) {
      items.push_back(std::move(element));
    }
  }
  return items;
}

bool Ribbon::hasOpenMenu() const {
  const auto all = windows();
  return std::any_of(all.begin(), all.end(), [](const Element& window) {
    return attribute<std::string>(window, ax::subrole) == "AXUnknown";
  });
}

std::optional<Element> Ribbon::submenuCloseButton(const std::string& menuName) const {
  const auto window = menuWindow(menuName);
  if (!window) {
    return std::nullopt;
  }
  for (Element& element : descendants(*window)) {
    if (namesContain(tableNames(element), "close submenu")) {
      return element;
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
  return frontDialog(nullptr);
}

std::optional<Ribbon::FrontDialog> Ribbon::frontDialog(const Glance& glance) const {
  return frontDialog(&glance);
}

// Only a window of the dialog subrole is described by its children: no other can be the dialog.
std::optional<Ribbon::FrontDialog> Ribbon::frontDialog(const Glance* glance) const {
  const auto all = windows();
  std::vector<WindowDescription> descriptions;
  std::vector<std::vector<ElementReads>> childrenRead;
  descriptions.reserve(all.size());
  childrenRead.reserve(all.size());
  for (const Element& window : all) {
    WindowDescription description{subroleOf(window, glance).value_or(""), {}};
    std::vector<ElementReads> read;
    if (description.subrole == "AXDialog") {
      for (Element& child : children(window)) {
        ElementReads& reads = read.emplace_back(std::move(child));
        description.children.push_back({reads.role().value_or(""), tableNamesOf(reads.name())});
      }
    }
    descriptions.push_back(std::move(description));
    childrenRead.push_back(std::move(read));
  }
  if (const auto index = dialogIndex(descriptions)) {
    return FrontDialog{all[*index], std::move(childrenRead[*index])};
  }
  return std::nullopt;
}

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
  Glance seen;
  seen.mainWindow = mainWindow();
  readFocus(excel, seen, {});
  return documentFocus(seen);
}

std::vector<Element> Ribbon::documentFocus(const Glance& glance) const {
  if (!glance.focused || !glance.mainWindow) {
    return {};
  }
  const auto& chain = glance.focusAncestors;
  if (std::none_of(chain.begin(), chain.end(),
                   [&](const RoledElement& a) { return a.element == *glance.mainWindow; })) {
    return {};  // the focus is in another window, such as a dialog or a menu
  }
  std::optional<Element> outermostLayoutArea;
  for (const RoledElement& ancestor : chain) {
    if (ancestor.role == "AXTabGroup") {
      return {};  // the focus is in the ribbon
    }
    if (ancestor.role == "AXLayoutArea") {
      outermostLayoutArea = ancestor.element;
    }
  }
  std::vector<Element> focus{*glance.focused};
  if (outermostLayoutArea) {
    focus.push_back(*outermostLayoutArea);
  }
  return focus;
}

bool Ribbon::keyboardIsInText() const {
  const auto focused = attribute<Element>(excel, ax::focusedElement);
  if (!focused || !isEnabled(*focused)) {
    return false;
  }
  const auto focusedRole = role(*focused).value_or("");
  return focusedRole == "AXTextField" || focusedRole == "AXTextArea" ||
         focusedRole == "AXComboBox" || focusedRole == "AXTable" || focusedRole == "AXOutline";
}

bool Ribbon::keyboardIsInMenu() const {
  Glance seen;
  readFocus(excel, seen, {});
  return keyboardIsInMenu(seen);
}

bool Ribbon::keyboardIsInMenu(const Glance& glance) const {
  if (!glance.focused) {
    return false;
  }
  std::vector<RoledElement> chain{{*glance.focused, role(*glance.focused)}};
  chain.insert(chain.end(), glance.focusAncestors.begin(), glance.focusAncestors.end());
  bool inPopover = false;
  bool inTabGroup = false;
  for (const RoledElement& element : chain) {
    if (element.role == "AXWindow" && subroleOf(element.element, &glance) == "AXUnknown") {
      return true;
    }
    inPopover = inPopover || element.role == "AXPopover";
    inTabGroup = inTabGroup || element.role == "AXTabGroup";
  }
  return inPopover && inTabGroup;
}

}  // namespace velmora
