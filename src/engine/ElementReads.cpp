/*
 * Caches the accessibility attributes of one element as a list of name and value pairs.
 * readTogether fills the list in one batch round trip, and known fills it one attribute at a time
 * on first request. The typed getters build on get, and the free functions walk the tree with
 * these caches: childrenOf, walkBelow and ancestorsOf create an ElementReads for each element they
 * reach and batch-read the requested attributes for it.
 */
#include "engine/ElementReads.h"

#include <algorithm>
#include <array>

#include "engine/Accessibility.h"

namespace velmora {
namespace {

// Bounds on the walks, so that an application reporting a cycle cannot hang the engine. They lie
// far beyond any real window: Office's deepest trees are some twenty levels and a few thousand
// elements.
constexpr std::size_t maximumAncestors = 256;
// The depth of the downward walk, and the total number of elements it returns.
constexpr std::size_t maximumDepth = 64;
constexpr std::size_t maximumDescendants = 50'000;

// The attributes asked for, with the ones a walk needs for itself.
std::vector<std::string_view> withAll(std::span<const std::string_view> attributes,
                                      std::initializer_list<std::string_view> needed) {
  // The caller's attributes keep their order, and any needed attribute not already present is
  // appended once.
  std::vector<std::string_view> all(attributes.begin(), attributes.end());
  for (std::string_view attribute : needed) {
    if (std::find(all.begin(), all.end(), attribute) == all.end()) {
      all.push_back(attribute);
    }
  }
  return all;
}

void walkInto(const std::shared_ptr<ElementReads>& holder,
              std::span<const std::string_view> attributes, std::size_t depth,
              std::vector<WalkedElement>& out) {
  // Checked before the children are read, so no read is made below the depth bound.
  if (depth >= maximumDepth) {
    return;
  }
  for (WalkedElement& child : childrenOf(holder, attributes)) {
    // out is shared across the whole recursion, so the walk returns at most this many descendants
    // in total.
    if (out.size() >= maximumDescendants) {
      return;
    }
    // The pointer is copied before child is moved into out, so the walk can still descend through
    // it.
    const std::shared_ptr<ElementReads> reads = child.reads;
    out.push_back(std::move(child));
    // Text fields are returned but not entered.
    if (reads->role() != "AXTextField") {
      walkInto(reads, attributes, depth + 1, out);
    }
  }
}

}  // namespace

ElementReads::ElementReads(Element element, std::optional<std::string> knownRole)
    : element_(std::move(element)) {
  // An entry for the role is always recorded, so readTogether never includes the role in a batch;
  // with no knownRole the entry holds no value.
  known_.emplace_back(std::string(ax::role), knownRole ? std::optional<AttributeValue>(*knownRole)
                                                       : std::optional<AttributeValue>{});
}

void ElementReads::readTogether(std::span<const std::string_view> attributes) {
  std::vector<std::string_view> unknown;
  for (std::string_view attribute : attributes) {
    const bool isKnown = std::any_of(known_.begin(), known_.end(),
                                     [&](const auto& entry) { return entry.first == attribute; });
    if (!isKnown && std::find(unknown.begin(), unknown.end(), attribute) == unknown.end()) {
      unknown.push_back(attribute);
    }
  }
  // An empty request, or one with a single missing attribute, reads nothing here.
  if (unknown.size() < 2) {
    return;  // one attribute is one round trip either way, and is read when asked for
  }
  auto values = attributeValues(element_, unknown);
  // If the batch read fails, nothing is cached, and each attribute is then read on its own when it
  // is asked for.
  if (!values) {
    return;
  }
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    known_.emplace_back(std::string(unknown[i]), std::move((*values)[i]));
  }
}

const std::optional<AttributeValue>& ElementReads::known(std::string_view attribute) {
  for (const auto& [name, value] : known_) {
    if (name == attribute) {
      return value;
    }
  }
  // A miss reads the single attribute and caches the result, including an absent value, so the
  // same attribute is never read twice.
  known_.emplace_back(std::string(attribute), attributeValue(element_, attribute));
  return known_.back().second;
}

std::optional<std::string> ElementReads::role() {
  return get<std::string>(ax::role);
}

std::optional<std::string> ElementReads::subrole() {
  return get<std::string>(ax::subrole);
}

std::optional<std::string> ElementReads::title() {
  return get<std::string>(ax::title);
}

std::optional<std::string> ElementReads::description() {
  return get<std::string>(ax::description);
}

std::optional<std::string> ElementReads::textValue() {
  return get<std::string>(ax::value);
}

std::optional<std::int64_t> ElementReads::numberValue() {
  return get<std::int64_t>(ax::value);
}

// Falls back to an empty Rect when there is no frame, and isEnabled treats a missing flag as
// enabled.
Rect ElementReads::frame() {
  return get<Rect>(ax::frame).value_or(Rect{});
}

bool ElementReads::isEnabled() {
  return get<bool>(ax::enabled).value_or(true);
}

std::vector<Element> ElementReads::children() {
  return elementsAttribute(ax::children);
}

std::optional<Element> ElementReads::parent() {
  return elementAttribute(ax::parent);
}

std::optional<Element> ElementReads::elementAttribute(std::string_view attribute) {
  auto found = get<Element>(attribute);
  // A null element is reported as no element at all.
  if (found && found->isNull()) {
    return std::nullopt;
  }
  return found;
}

std::vector<Element> ElementReads::elementsAttribute(std::string_view attribute) {
  return get<std::vector<Element>>(attribute).value_or(std::vector<Element>{});
}

std::string ElementReads::name() {
  if (auto shown = title(); shown && !shown->empty()) {
    return *shown;
  }
  return description().value_or(std::string{});
}

std::vector<Element> elementsOf(const std::vector<std::shared_ptr<ElementReads>>& read) {
  std::vector<Element> elements;
  elements.reserve(read.size());
  for (const auto& each : read) {
    elements.push_back(each->element());
  }
  return elements;
}

std::vector<Element> elementsOf(const std::vector<WalkedElement>& read) {
  std::vector<Element> elements;
  elements.reserve(read.size());
  for (const WalkedElement& each : read) {
    elements.push_back(each.reads->element());
  }
  return elements;
}

std::vector<WalkedElement> childrenOf(const std::shared_ptr<ElementReads>& holder,
                                      std::span<const std::string_view> attributes) {
  std::vector<WalkedElement> found;
  // Each child gets its own cache, filled by a batch read, and is paired with holder as its
  // parent.
  for (Element& child : holder->children()) {
    auto reads = std::make_shared<ElementReads>(std::move(child));
    reads->readTogether(attributes);
    found.push_back({std::move(reads), holder});
  }
  return found;
}

std::vector<WalkedElement> walkBelow(const std::shared_ptr<ElementReads>& root,
                                     std::span<const std::string_view> attributes) {
  // Role and children are added to the batch so that walkInto can decide whether to enter each
  // element, and how, without an extra round trip.
  const auto all = withAll(attributes, {ax::role, ax::children});
  std::vector<WalkedElement> found;
  root->readTogether(std::array{ax::role, ax::children});
  // A root that is a text field yields no descendants.
  if (root->role() != "AXTextField") {
    walkInto(root, all, 0, found);
  }
  return found;
}

std::vector<std::shared_ptr<ElementReads>> ancestorsOf(ElementReads& element,
                                                       std::span<const std::string_view> attributes,
                                                       const KnownReads& known) {
  // The parent attribute is added so that each step's batch also brings the next step's parent.
  const auto all = withAll(attributes, {ax::parent});
  std::vector<std::shared_ptr<ElementReads>> chain;
  auto parent = element.parent();
  while (parent && chain.size() < maximumAncestors) {
    // The caller's known lookup can supply an existing cache for an ancestor; when it is empty or
    // returns null, a fresh cache is made.
    auto reads = known ? known(*parent) : nullptr;
    if (!reads) {
      reads = std::make_shared<ElementReads>(std::move(*parent));
    }
    reads->readTogether(all);
    parent = reads->parent();
    // The chain runs from the nearest parent outward, and it ends at the first missing parent or
    // after 256 ancestors.
    chain.push_back(std::move(reads));
  }
  return chain;
}

}  // namespace velmora
