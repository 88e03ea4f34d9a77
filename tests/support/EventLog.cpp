/*
 * Renders one report's badges as "show", then each badge's keys and frame origin, then " |" and
 * the typed letters.
 */
#include "support/EventLog.h"

#include <sstream>

namespace velmora::testing {

std::string describeBadges(const std::vector<Hint>& badges, const std::string& typed) {
  std::ostringstream out;
  out << "show";
  for (const Hint& badge : badges) {
    out << ' ' << badge.keys << '@' << badge.frame.origin.x << ',' << badge.frame.origin.y;
  }
  out << " |" << typed;
  return out.str();
}

}  // namespace velmora::testing
