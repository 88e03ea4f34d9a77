#pragma once

#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Precondition.h"

namespace velmora {

// Builds a map table from its rows. A std::map literal would silently keep the first of two rows
// with equal keys and drop the other; a built-in table with a repeated key is a programming error,
// so it stops the process and names the table and the key.
template <typename Key, typename Value>
std::map<Key, Value> uniqueMap(std::string_view tableName,
                               std::initializer_list<std::pair<Key, Value>> rows) {
  std::map<Key, Value> table;
  for (const auto& [key, value] : rows) {
    if (!table.emplace(key, value).second) {
      std::ostringstream what;
      what << "repeated key \"" << key << "\" in " << tableName;
      precondition(false, what.str());
    }
  }
  return table;
}

}  // namespace velmora
