#include "engine/Ribbon.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/UnicodeText.h"

namespace velmora {
namespace {

bool hasRole(const Element& element, std::string_view wanted) { return role(element) == wanted; }

std::optional<Element> firstWithRole(const std::vector<Element>& elements, std::string_view wanted) {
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

bool contains(const std::vector<Element>& elements, const Element& wanted) {
  return std::find(elements.begin(), elements.end(), wanted) != elements.end();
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

std::optional<Element> Ribbon::mainWindow() const { return attribute<Element>(excel, ax::mainWindow); }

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

std::vector<Element> Ribbon::tabs() const {
  std::vector<Element> buttons;
  if (const auto group = tabGroup()) {
    for (Element& child : children(*group)) {
      if (hasRole(child, "AXRadioButton")) {
        buttons.push_back(std::move(child));
      }
    }
  }
  return buttons;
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
  const auto window = mainWindow();
  if (!window) {
    return {};
  }
  // The toolbar is a child of the main window or a grandchild through one of its groups. Roles are
  // read once per element: a group that is not the toolbar is remembered for the second pass.
  std::vector<Element> groups;
  std::optional<Element> toolbar;
  for (const Element& child : children(*window)) {
    const auto childRole = role(child);
    if (childRole == "AXToolbar") {
      toolbar = child;
      break;
    }
    if (childRole == "AXGroup") {
      groups.push_back(child);
    }
  }
  for (std::size_t i = 0; !toolbar && i < groups.size(); ++i) {
    toolbar = firstWithRole(children(groups[i]), "AXToolbar");
  }
  if (!toolbar) {
    return {};
  }
  std::vector<RoledElement> buttons;
  for (RoledElement& element : descendantsWithRoles(*toolbar)) {
    if (element.role == "AXButton" || element.role == "AXMenuButton") {
      buttons.push_back(std::move(element));
    }
  }
  return buttons;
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
  const auto window = menuWindow(menuName);
  if (!window) {
    return {};
  }
  const Rect bounds = frame(*window);
  std::vector<Element> items;
  for (Element& element : descendants(*window)) {
    const Rect f = frame(element);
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
  const auto all = windows();
  std::vector<WindowDescription> descriptions;
  descriptions.reserve(all.size());
  for (const Element& window : all) {
    WindowDescription description{attribute<std::string>(window, ax::subrole).value_or(""), {}};
    for (const Element& child : children(window)) {
      description.children.push_back({role(child).value_or(""), tableNames(child)});
    }
    descriptions.push_back(std::move(description));
  }
  if (const auto index = dialogIndex(descriptions)) {
    return all[*index];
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
  const auto focused = attribute<Element>(excel, ax::focusedElement);
  const auto window = mainWindow();
  if (!focused || !window) {
    return {};
  }
  const auto chain = ancestors(*focused);
  if (!contains(chain, *window)) {
    return {};  // the focus is in another window, such as a dialog or a menu
  }
  std::optional<Element> outermostLayoutArea;
  for (const Element& ancestor : chain) {
    const auto ancestorRole = role(ancestor);
    if (ancestorRole == "AXTabGroup") {
      return {};  // the focus is in the ribbon
    }
    if (ancestorRole == "AXLayoutArea") {
      outermostLayoutArea = ancestor;
    }
  }
  std::vector<Element> focus{*focused};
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
  const auto focused = attribute<Element>(excel, ax::focusedElement);
  if (!focused) {
    return false;
  }
  std::vector<Element> chain{*focused};
  const auto above = ancestors(*focused);
  chain.insert(chain.end(), above.begin(), above.end());
  bool inPopover = false;
  bool inTabGroup = false;
  for (const Element& element : chain) {
    const auto elementRole = role(element);
    if (elementRole == "AXWindow" && attribute<std::string>(element, ax::subrole) == "AXUnknown") {
      return true;
    }
    inPopover = inPopover || elementRole == "AXPopover";
    inTabGroup = inTabGroup || elementRole == "AXTabGroup";
  }
  return inPopover && inTabGroup;
}

}  // namespace velmora
