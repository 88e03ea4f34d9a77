/*
 * Reads attributes from accessibility elements, performs their actions, and walks up and down
 * their trees, turning every platform error into an absent value, a default or false. A null
 * element is treated like an unreadable one, except in attributeValues. The typed reads feed the
 * helpers for name, role, frame and enabled state. showMenu picks between a posted action and a
 * direct one, and tableNamesOf maps a displayed name to the names that tables look up.
 */
#include "engine/Accessibility.h"

#include <algorithm>

#include "engine/ElementReads.h"
#include "engine/ExcelNames.h"
#include "engine/UnicodeText.h"
#include "tables/AmericanNames.h"

namespace velmora {

std::optional<AttributeValue> attributeValue(const Element& element, std::string_view name) {
  if (element.isNull()) {
    return std::nullopt;
  }
  // copyAttribute returns either a value or an error; only the value alternative is kept.
  auto result = element.node().copyAttribute(name);
  if (auto* value = std::get_if<AttributeValue>(&result)) {
    return std::move(*value);
  }
  return std::nullopt;
}

std::optional<std::vector<std::optional<AttributeValue>>> attributeValues(
    const Element& element, std::span<const std::string_view> names) {
  // For a null element every name is reported absent instead of "cannot read together", so the
  // caller does not fall back to reading names one by one.
  if (element.isNull()) {
    return std::vector<std::optional<AttributeValue>>(names.size());
  }
  auto results = element.node().copyAttributes(names);
  // A result list of a different length could not be matched to the names by position, so it
  // counts as a failed batch read.
  if (!results || results->size() != names.size()) {
    return std::nullopt;
  }
  std::vector<std::optional<AttributeValue>> values;
  values.reserve(names.size());
  for (auto& result : *results) {
    auto* value = std::get_if<AttributeValue>(&result);
    values.push_back(value ? std::optional<AttributeValue>(std::move(*value)) : std::nullopt);
  }
  return values;
}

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

// perform and setAttribute return an error only on failure, so an empty optional means success.
bool performAction(const Element& element, std::string_view action) {
  return !element.isNull() && !element.node().perform(action).has_value();
}

bool setFocused(const Element& element) {
  return !element.isNull() && !element.node().setAttribute(ax::focused, true).has_value();
}

std::vector<Element> ancestors(const Element& element) {
  ElementReads reads(element);
  std::vector<Element> chain;
  for (const auto& ancestor : ancestorsOf(reads, {})) {
    chain.push_back(ancestor->element());
  }
  return chain;
}

std::vector<Element> descendants(const Element& element) {
  std::vector<Element> all;
  for (const WalkedElement& found : walkBelow(std::make_shared<ElementReads>(element), {})) {
    all.push_back(found.reads->element());
  }
  return all;
}

std::string name(const Element& element) {
  // An empty title falls through to the description, so a button titled "" with the description
  // "Bold" is named "Bold".
  if (auto title = attribute<std::string>(element, ax::title); title && !title->empty()) {
    return *title;
  }
  return attribute<std::string>(element, ax::description).value_or(std::string{});
}

void showMenu(const Element& element, Executor& globalQueue) {
  showMenu(element, role(element), globalQueue);
}

void showMenu(const Element& element, const std::optional<std::string>& role,
              Executor& globalQueue) {
  // The pop-up button's action is posted to the global queue and not awaited. Every other role
  // runs showMenu directly, and runs press when showMenu fails.
  if (role == "AXPopUpButton") {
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

// Line breaks become spaces before any lookup, so "Font\nColor" is looked up as "Font Color". The
// ExcelNames list wins. Otherwise the britishNames map, keyed by the composed form, gives one
// name. Otherwise the spaced name itself is returned, so the result is never empty.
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
