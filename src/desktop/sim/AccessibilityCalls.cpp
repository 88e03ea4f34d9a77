/*
 * Derives totals and a one-line summary from the per-name counts in AccessibilityCalls. Each total
 * adds up one map's counts, and each lookup gives zero for a name never counted. summary joins the
 * four kinds in a fixed order.
 */
#include "desktop/sim/AccessibilityCalls.h"

#include <numeric>

namespace velmora::desktop {
namespace {

using Counts = std::map<std::string, std::size_t, std::less<>>;

std::size_t sum(const Counts& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::size_t{0},
                         [](std::size_t total, const auto& entry) { return total + entry.second; });
}

// The maps' transparent comparator lets a string_view be looked up without building a string.
std::size_t countOf(const Counts& counts, std::string_view name) {
  const auto found = counts.find(name);
  return found == counts.end() ? 0 : found->second;
}

std::string describe(std::string_view kind, std::size_t calls, const Counts& counts) {
  std::string text = std::string(kind) + " " + std::to_string(calls);
  if (counts.empty()) {
    return text;
  }
  text += " (";
  bool first = true;
  // Names come out in the map's sorted order, so AXChildren is listed before AXRole.
  for (const auto& [name, count] : counts) {
    text += (first ? "" : ", ") + name + " " + std::to_string(count);
    first = false;
  }
  return text + ")";
}

}  // namespace

std::size_t AccessibilityCalls::reads() const {
  return sum(readsByAttribute);
}
std::size_t AccessibilityCalls::sets() const {
  return sum(setsByAttribute);
}
std::size_t AccessibilityCalls::actions() const {
  return sum(actionsByName);
}

std::size_t AccessibilityCalls::reads(std::string_view attribute) const {
  return countOf(readsByAttribute, attribute);
}
std::size_t AccessibilityCalls::sets(std::string_view attribute) const {
  return countOf(setsByAttribute, attribute);
}
std::size_t AccessibilityCalls::actions(std::string_view action) const {
  return countOf(actionsByName, action);
}

std::string AccessibilityCalls::summary() const {
  // Multiple reads are counted per call, not per attribute. Two calls that each read AXFrame and
  // AXRole together add 2 to the total, while readTogetherByAttribute holds 4 in all.
  return std::to_string(total()) + " calls on " + std::to_string(elements) +
         " elements: " + describe("reads", reads(), readsByAttribute) + "; " +
         describe("multiple reads", multipleReads, readTogetherByAttribute) + "; " +
         describe("sets", sets(), setsByAttribute) + "; " +
         describe("actions", actions(), actionsByName);
}

}  // namespace velmora::desktop
