#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Executor.h"

namespace velmora {

// The attributes, roles and actions the engine uses, by their Accessibility names.
namespace ax {
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view mainWindow = "AXMainWindow";
inline constexpr std::string_view menuBar = "AXMenuBar";
inline constexpr std::string_view focusedElement = "AXFocusedUIElement";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view description = "AXDescription";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view enabled = "AXEnabled";
inline constexpr std::string_view frame = "AXFrame";
inline constexpr std::string_view focused = "AXFocused";

inline constexpr std::string_view press = "AXPress";
inline constexpr std::string_view showMenu = "AXShowMenu";
inline constexpr std::string_view cancel = "AXCancel";
}  // namespace ax

// One attribute as the platform gives it; absent on any error.
std::optional<AttributeValue> attributeValue(const Element& element, std::string_view name);

// Several attributes of one element in one round trip, each absent on its own error; none when
// the platform cannot read them together (the caller then reads them one by one).
std::optional<std::vector<std::optional<AttributeValue>>> attributeValues(
    const Element& element, std::span<const std::string_view> names);

// A typed attribute read: absent on any error or when the value is of another type.
template <typename T>
std::optional<T> attribute(const Element& element, std::string_view name) {
  auto value = attributeValue(element, name);
  if (value) {
    if (auto* typed = std::get_if<T>(&*value)) {
      return std::move(*typed);
    }
  }
  return std::nullopt;
}

std::vector<Element> children(const Element& element);
std::optional<std::string> role(const Element& element);
// The element's frame in global top-left screen coordinates; the zero rectangle when unreadable.
Rect frame(const Element& element);
// False only when "AXEnabled" reads as false.
bool isEnabled(const Element& element);

bool performAction(const Element& element, std::string_view action);
bool setFocused(const Element& element);

// Parent, grandparent and so on, nearest first; the element itself is not included.
std::vector<Element> ancestors(const Element& element);

// Every element below this one in pre-order. A text field is a leaf; so is an element whose
// children cannot be read.
std::vector<Element> descendants(const Element& element);

// The title when present and not empty, else the description when present, else empty.
std::string name(const Element& element);

// Opens the element's menu. A pop-up button's menu opens on the global queue without waiting.
void showMenu(const Element& element, Executor& globalQueue);
// The same for an element whose role has been read.
void showMenu(const Element& element, const std::optional<std::string>& role,
              Executor& globalQueue);

// The names by which tables know an element: localised map first, then American names, then the
// name itself. Never empty; the first is the element's main name.
std::vector<std::string> tableNames(const Element& element);
// The same names for a name already read (title, else description), line breaks and all.
std::vector<std::string> tableNamesOf(std::string shownName);

}  // namespace velmora
