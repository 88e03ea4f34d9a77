/*
 * Hands out one map, built on first call, by const reference.
 */
#include "tables/AmericanNames.h"

namespace velmora {

const std::map<std::string, std::string>& britishNames() {
  static const std::map<std::string, std::string> table;
  return table;
}

}  // namespace velmora
