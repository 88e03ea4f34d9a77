#include "engine/Accessibility.h"

#include <algorithm>

#include "engine/ExcelNames.h"
#include "engine/UnicodeText.h"
#include "tables/AmericanNames.h"

namespace velmora {
namespace {

// Bounds on the walks, so that an application reporting a cycle cannot hang the engine. They lie
// far beyond any real window: Office's deepest trees are some twenty levels and a few thousand
// elements.
constexpr std::size_t maximumAncestors = 256;
constexpr std::size_t maximumDepth = 64;
constexpr std::size_t maximumDescendants = 50'000;

void collectDescendants(const Element& element, std::size_t depth, std::vector<RoledElement>& out) {
  if (depth >= maximumDepth) {
    return;
  }
  for (Element& child : children(element)) {
    if (out.size() >= maximumDescendants) {
      return;
    }
    auto childRole = role(child);
    const bool isTextField = childRole == "AXTextField";
    out.push_back({child, std::move(childRole)});
    if (!isTextField) {
      collectDescendants(child, depth + 1, out);
    }
  }
}

}  // namespace

std::vector<Element> children(const Element& element) {
  return attribute<std::vector<Element>>(element, ax::children).value_or(std::vector<Element>{});
}

std::optional<std::string> role(const Element& element) {
  return attribute<std::string>(element, ax::role);
}

Rect frame(const Element& element) {
  return attribute<Rect>(element, ax::frame).value_or(Rect{});
}

bool isEnabled(const Element& element) {
  return attribute<bool>(element, ax::enabled).value_or(true);
}

bool performAction(const Element& element, std::string_view action) {
  return !element.isNull() && !element.node().perform(action).has_value();
}

bool setFocused(const Element& element) {
  return !element.isNull() && !element.node().setAttribute(ax::focused, true).has_value();
}

std::vector<Element> ancestors(const Element& element) {
  std::vector<Element> chain;
  auto parent = attribute<Element>(element, ax::parent);
  while (parent && !parent->isNull() && chain.size() < maximumAncestors) {
    chain.push_back(*parent);
    parent = attribute<Element>(*parent, ax::parent);
  }
  return chain;
}

std::vector<RoledElement> descendantsWithRoles(const Element& element) {
  return descendantsWithRoles(element, role(element));
}

std::vector<RoledElement> descendantsWithRoles(const Element& element,
                                               const std::optional<std::string>& knownRole) {
  std::vector<RoledElement> all;
  if (knownRole != "AXTextField") {
    collectDescendants(element, 0, all);
  }
  return all;
}

void FrameCache::remember(const Element& element, const Rect& known) {
  frames_.emplace_back(element, known);
}

Rect FrameCache::of(const Element& element) {
  for (const auto& [known, knownFrame] : frames_) {
    if (known == element) {
      return knownFrame;
    }
  }
  frames_.emplace_back(element, frame(element));
  return frames_.back().second;
}

std::vector<Element> descendants(const Element& element) {
  std::vector<Element> all;
  for (RoledElement& found : descendantsWithRoles(element)) {
    all.push_back(std::move(found.element));
  }
  return all;
}

std::string name(const Element& element) {
  if (auto title = attribute<std::string>(element, ax::title); title && !title->empty()) {
    return *title;
  }
  return attribute<std::string>(element, ax::description).value_or(std::string{});
}

void showMenu(const Element& element, Executor& globalQueue) {
  if (role(element) == "AXPopUpButton") {
    globalQueue.post([element] { performAction(element, ax::showMenu); });
    return;
  }
  if (!performAction(element, ax::showMenu)) {
    performAction(element, ax::press);
  }
}

std::vector<std::string> tableNames(const Element& element) {
  return tableNamesOf(name(element));
}

std::vector<std::string> tableNamesOf(std::string shownName) {
  std::string spaced = std::move(shownName);
  std::replace(spaced.begin(), spaced.end(), '\n', ' ');
  if (auto localised = ExcelNames::names(spaced)) {
    return *localised;
  }
  const auto& american = britishNames();
  if (auto found = american.find(composed(spaced)); found != american.end()) {
    return {found->second};
  }
  return {std::move(spaced)};
}

}  // namespace velmora
