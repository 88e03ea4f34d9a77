#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Accessibility.h"
#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace velmora {

// One element with what has been read of it so far, so that the rules asking about one element
// within one step make one round trip for it where the platform can read several attributes at
// once (`readTogether`), and one per attribute where it cannot: each attribute is then read on
// first use and kept. Meant to live for one step; what is on screen may change after it.
class ElementReads {
 public:
  explicit ElementReads(Element element) : element_(std::move(element)) {}
  ElementReads(Element element, std::optional<std::string> knownRole);

  const Element& element() const { return element_; }

  // Reads the attributes not known yet in one round trip, when the platform can; otherwise
  // nothing is read now and each is read when first asked for.
  void readTogether(std::span<const std::string_view> attributes);

  std::optional<std::string> role();
  std::optional<std::string> subrole();
  std::optional<std::string> title();
  std::optional<std::string> description();
  // "AXValue" when it is text; absent otherwise.
  std::optional<std::string> textValue();
  // "AXValue" when it is a whole number; absent otherwise.
  std::optional<std::int64_t> numberValue();
  // The zero rectangle when unreadable.
  Rect frame();
  // False only when "AXEnabled" reads as false.
  bool isEnabled();
  // Empty when unreadable.
  std::vector<Element> children();
  std::optional<Element> parent();
  // Any attribute whose value is an element ("AXMainWindow", "AXFocusedUIElement").
  std::optional<Element> elementAttribute(std::string_view attribute);
  // Any attribute whose value is a list of elements ("AXWindows"); empty when unreadable.
  std::vector<Element> elementsAttribute(std::string_view attribute);

  // The title when present and not empty, else the description when present, else empty.
  std::string name();

  // The typed read of one attribute through what is known.
  template <typename T>
  std::optional<T> get(std::string_view attribute) {
    const std::optional<AttributeValue>& value = known(attribute);
    if (value) {
      if (const T* typed = std::get_if<T>(&*value)) {
        return *typed;
      }
    }
    return std::nullopt;
  }

 private:
  // The value of an attribute, read now when not known yet; none when unreadable.
  const std::optional<AttributeValue>& known(std::string_view attribute);

  Element element_;
  std::vector<std::pair<std::string, std::optional<AttributeValue>>> known_;
};

// What is read of an element in one round trip, by what the element is to the step reading it.
namespace reads {
// A control that may be lettered: what places it, whether it shows and what lies below it.
inline constexpr std::array<std::string_view, 6> control{
    ax::role, ax::children, ax::title, ax::description, ax::frame, ax::enabled};
// A dialog's part: a control, a label or a group of them.
inline constexpr std::array<std::string_view, 8> dialogPart{ax::role,        ax::subrole, ax::title,
                                                            ax::description, ax::value,   ax::frame,
                                                            ax::enabled,     ax::children};
// An element that holds others and is looked for by its role; its frame bounds what it shows.
inline constexpr std::array<std::string_view, 3> holder{ax::role, ax::children, ax::frame};
// An element on the way from the keyboard focus up to the application.
inline constexpr std::array<std::string_view, 5> focusChain{ax::parent, ax::role, ax::subrole,
                                                            ax::title, ax::description};
// A menu-bar item: its names, where it stands and its menu.
inline constexpr std::array<std::string_view, 4> menuBarItem{ax::title, ax::description, ax::frame,
                                                             ax::children};
}  // namespace reads

// An element met on a walk, with what has been read of it and of the element holding it, so that
// a rule about its parent reads nothing more.
struct WalkedElement {
  std::shared_ptr<ElementReads> reads;
  std::shared_ptr<ElementReads> holder;  // null when the holder is not known
};

// The elements of what was read of them, in order.
std::vector<Element> elementsOf(const std::vector<std::shared_ptr<ElementReads>>& read);
std::vector<Element> elementsOf(const std::vector<WalkedElement>& read);

// Elements met as children of one element, each to be read with the given attributes.
std::vector<WalkedElement> childrenOf(const std::shared_ptr<ElementReads>& holder,
                                      std::span<const std::string_view> attributes);

// Every element below the given one, in pre-order, each read with the given attributes together
// with its role and children (of the given one only its role and children are read). A text field
// is a leaf (the walk does not read below one); so is an element whose children cannot be read.
std::vector<WalkedElement> walkBelow(const std::shared_ptr<ElementReads>& root,
                                     std::span<const std::string_view> attributes);

// What a step has read already of an element, or null.
using KnownReads = std::function<std::shared_ptr<ElementReads>(const Element&)>;

// The element's ancestors, nearest first, each read with the given attributes together with its
// parent; the element itself is not included. An ancestor that `known` gives is not read anew.
std::vector<std::shared_ptr<ElementReads>> ancestorsOf(ElementReads& element,
                                                       std::span<const std::string_view> attributes,
                                                       const KnownReads& known = {});

}  // namespace velmora
