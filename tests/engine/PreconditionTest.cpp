/*
 * Death tests: a broken precondition in places or Named::take ends the process with a readable
 * message instead of returning a result.
 */
#include <gtest/gtest.h>

#include "engine/Named.h"

namespace velmora {
namespace {

TEST(PreconditionDeathTest, ANegativeOccurrenceStopsPlacementWithAMessage) {
  const std::vector<Shortcut> entries{withOccurrence(command("X", "Bold"), -1)};
  EXPECT_DEATH(places(entries, {{{"Bold"}, "AXButton"}}),
               "precondition broken: a table entry's occurrence is never negative");
}

TEST(PreconditionDeathTest, TakingBeforeTheFirstOccurrenceStops) {
  Named named({});
  EXPECT_DEATH(named.take("Bold", 0, std::nullopt), "occurrence 1 or later");
}

}  // namespace
}  // namespace velmora
