#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace velmora {

// One element with what has been read of it so far: each attribute is read on first use and kept,
// so that a walk that asks several rules about one element makes one round trip per attribute.
// Meant to live for one build; what is on screen may change after it.
class ElementReads {
 public:
  explicit ElementReads(Element element) : element_(std::move(element)) {}
  ElementReads(Element element, std::optional<std::string> knownRole)
      : element_(std::move(element)), role_(std::move(knownRole)) {}

  const Element& element() const { return element_; }

  const std::optional<std::string>& role();
  const std::optional<std::string>& subrole();
  const std::optional<std::string>& title();
  const std::optional<std::string>& description();
  // "AXValue" when it is text; absent otherwise.
  const std::optional<std::string>& textValue();
  // The zero rectangle when unreadable.
  const Rect& frame();
  // False only when "AXEnabled" reads as false.
  bool isEnabled();
  std::vector<Element> children();

  // The title when present and not empty, else the description when present, else empty.
  std::string name();

 private:
  Element element_;
  std::optional<std::optional<std::string>> role_;
  std::optional<std::optional<std::string>> subrole_;
  std::optional<std::optional<std::string>> title_;
  std::optional<std::optional<std::string>> description_;
  std::optional<std::optional<std::string>> value_;
  std::optional<Rect> frame_;
  std::optional<bool> enabled_;
};

}  // namespace velmora
