#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "tables/Shortcuts.h"

namespace velmora {

// An index of elements by their table names: under its main name, and under each later name.
class Named {
 public:
  explicit Named(const std::vector<Element>& elements);
  // The same index for elements whose table names are known, one list per element.
  Named(const std::vector<Element>& elements, const std::vector<std::vector<std::string>>& names);

  // The elements whose main name this is, else those bearing it among later names, else none.
  const std::vector<Element>& operator[](const std::string& name) const;

  // Hands out the first element of that name (and role, when given), from the given occurrence
  // on, that was not handed out before.
  std::optional<Element> take(const std::string& name, int occurrence,
                              const std::optional<std::string>& role);

 private:
  void index(const Element& element, const std::vector<std::string>& names);

  std::map<std::string, std::vector<Element>> byName_;
  std::map<std::string, std::vector<Element>> byOtherName_;
  std::vector<Element> taken_;
};

// What placement knows of one element: its table names and its role (empty when absent).
struct PlacementItem {
  std::vector<std::string> names;
  std::string role;
};

// For each entry, the index of the item it is placed on, or none. Earlier entries take earlier
// elements; an occurrence starts later, never earlier; an entry repeating the keys and name of an
// earlier placed entry gets no place.
std::vector<std::optional<std::size_t>> places(const std::vector<Shortcut>& entries,
                                               const std::vector<PlacementItem>& items);

}  // namespace velmora
