/*
 * Indexes elements by their composed table names and hands them out so that each element is given
 * at most once. `Named` files each element under its first name, and separately under its other
 * names; lookup prefers the first. `take` then picks by occurrence and role, remembering what was
 * taken. `places` matches table entries to on-screen items in the same spirit, without building an
 * index.
 */
#include "engine/Named.h"

#include <algorithm>

#include "engine/Accessibility.h"
#include "engine/UnicodeText.h"
#include "platform/Precondition.h"

namespace velmora {
namespace {

// Returned by reference when a name is unknown, so it must outlive every lookup.
const std::vector<Element> noElements;

bool contains(const std::vector<Element>& elements, const Element& element) {
  return std::find(elements.begin(), elements.end(), element) != elements.end();
}

}  // namespace

Named::Named(const std::vector<Element>& elements) {
  for (const Element& element : elements) {
    index(element, tableNames(element));
  }
}

// Pairs elements and names by position, up to the shorter list.
Named::Named(const std::vector<Element>& elements,
             const std::vector<std::vector<std::string>>& names) {
  for (std::size_t i = 0; i < elements.size() && i < names.size(); ++i) {
    index(elements[i], names[i]);
  }
}

// The first name files the element in `byName_`, the rest in `byOtherName_`; the names must not be
// empty.
void Named::index(const Element& element, const std::vector<std::string>& names) {
  byName_[composed(names.front())].push_back(element);
  for (std::size_t i = 1; i < names.size(); ++i) {
    byOtherName_[composed(names[i])].push_back(element);
  }
}

// A match by first name wins; other names are consulted only when no element has it as its first
// name.
const std::vector<Element>& Named::operator[](const std::string& name) const {
  const std::string key = composed(name);
  if (auto found = byName_.find(key); found != byName_.end()) {
    return found->second;
  }
  if (auto found = byOtherName_.find(key); found != byOtherName_.end()) {
    return found->second;
  }
  return noElements;
}

std::optional<Element> Named::take(const std::string& name, int occurrence,
                                   const std::optional<std::string>& role) {
  precondition(occurrence >= 1, "an element is taken from occurrence 1 or later");
  std::vector<Element> candidates;
  for (const Element& element : (*this)[name]) {
    if (!role || velmora::role(element) == *role) {
      candidates.push_back(element);
    }
  }
  // Starts at the occurrence's position among the role-matched candidates and moves on past taken
  // ones: with candidates A, B, C, occurrence 2 and B taken, C is returned.
  for (auto i = static_cast<std::size_t>(occurrence - 1); i < candidates.size(); ++i) {
    if (!contains(taken_, candidates[i])) {
      taken_.push_back(candidates[i]);
      return candidates[i];
    }
  }
  return std::nullopt;
}

std::vector<std::optional<std::size_t>> places(const std::vector<Shortcut>& entries,
                                               const std::vector<PlacementItem>& items) {
  // Names are compared in composed form; compose each item's names once.
  std::vector<std::vector<std::string>> itemNames;
  itemNames.reserve(items.size());
  for (const PlacementItem& item : items) {
    std::vector<std::string> names;
    for (const std::string& n : item.names) {
      names.push_back(composed(n));
    }
    itemNames.push_back(std::move(names));
  }

  std::vector<std::optional<std::size_t>> placed(entries.size());
  std::vector<bool> isTaken(items.size(), false);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const Shortcut& entry = entries[e];
    precondition(entry.occurrence >= 0, "a table entry's occurrence is never negative");
    bool repeatsPlacedEntry = false;
    // An entry with the same keys and name as an earlier placed one gets no item of its own.
    for (std::size_t earlier = 0; earlier < e && !repeatsPlacedEntry; ++earlier) {
      repeatsPlacedEntry = placed[earlier] && entries[earlier].keys == entry.keys &&
                           entries[earlier].name == entry.name;
    }
    if (repeatsPlacedEntry) {
      continue;  // another form of a control already found on screen
    }
    const std::string wanted = composed(entry.name);
    std::vector<std::size_t> candidates;
    // Items whose first name matches come before items matching by another name, so occurrences
    // count first-name matches first.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!itemNames[i].empty() && itemNames[i].front() == wanted) {
        candidates.push_back(i);
      }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (itemNames[i].size() > 1 &&
          std::find(itemNames[i].begin() + 1, itemNames[i].end(), wanted) != itemNames[i].end()) {
        candidates.push_back(i);
      }
    }
    if (entry.role) {
      std::erase_if(candidates, [&](std::size_t i) { return items[i].role != *entry.role; });
    }
    if (candidates.empty()) {
      continue;
    }
    std::size_t start = 0;
    // Occurrence 0 means the last candidate: with three candidates the search starts at index 2.
    if (entry.occurrence == 0) {
      start = candidates.size() - 1;
    } else {
      // An occurrence beyond the candidates starts past the end and places nothing.
      start = static_cast<std::size_t>(entry.occurrence - 1);
    }
    // The first untaken candidate from the start is placed; earlier candidates are never used for
    // this entry.
    for (std::size_t c = start; c < candidates.size(); ++c) {
      if (!isTaken[candidates[c]]) {
        isTaken[candidates[c]] = true;
        placed[e] = candidates[c];
        break;
      }
    }
  }
  return placed;
}

}  // namespace velmora
