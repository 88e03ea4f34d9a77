#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Workspace.h"

namespace velmora {

class AccessibilityNode;

// A reference to one element of another application's Accessibility tree. Two references are the
// same element when the platform says so; nothing else identifies an element.
class Element {
 public:
  Element() = default;
  explicit Element(std::shared_ptr<AccessibilityNode> node) : node_(std::move(node)) {}

  bool isNull() const { return node_ == nullptr; }
  AccessibilityNode& node() const { return *node_; }
  bool operator==(const Element& other) const;

 private:
  std::shared_ptr<AccessibilityNode> node_;
};

// The value of one attribute, as the platform hands it over.
using AttributeValue =
    std::variant<Element, std::vector<Element>, std::string, bool, Rect, std::int64_t>;

// Why an Accessibility call failed; only success or failure matters to the engine.
enum class AccessibilityError { failure, cannotComplete, attributeUnsupported, actionUnsupported };

template <typename T>
using AccessibilityResult = std::variant<T, AccessibilityError>;

// One element as the platform exposes it. Every call is a blocking round trip to the element's
// application, bounded by that application's messaging time-out.
class AccessibilityNode {
 public:
  virtual ~AccessibilityNode() = default;
  virtual AccessibilityResult<AttributeValue> copyAttribute(std::string_view attribute) = 0;
  // Several attributes in one round trip, each answered or failed on its own, in the order asked.
  // None when this element cannot answer several at once: the caller then asks one by one.
  virtual std::optional<std::vector<AccessibilityResult<AttributeValue>>> copyAttributes(
      std::span<const std::string_view> attributes) {
    (void)attributes;
    return std::nullopt;
  }
  virtual std::optional<AccessibilityError> setAttribute(std::string_view attribute,
                                                         const AttributeValue& value) = 0;
  virtual std::optional<AccessibilityError> perform(std::string_view action) = 0;
  virtual bool isSameElement(const AccessibilityNode& other) const = 0;
};

inline bool Element::operator==(const Element& other) const {
  if (node_ == other.node_) {
    return true;
  }
  return node_ && other.node_ && node_->isSameElement(*other.node_);
}

// The Accessibility service of the system.
class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // The element of an application's process; every call through it and through the elements
  // read from it gives up after the time-out.
  virtual Element applicationElement(ProcessId pid, std::chrono::duration<double> timeout) = 0;
  // Whether this program may use Accessibility; with `prompt` the system asks the user.
  virtual bool isProcessTrusted(bool prompt) = 0;
};

}  // namespace velmora
