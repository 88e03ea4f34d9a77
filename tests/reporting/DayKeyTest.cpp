/*
 * Tests that dayKey writes an instant as the local Gregorian date in the user's chosen time zone,
 * using the host's TZ when no zone is chosen, and that sameCalendarDay compares two instants by
 * that local date. Each test pins the host zone through TZ and the user's choice through
 * ScopedUserTimeZone, so results do not depend on the machine.
 */
#include "reporting/DayKey.h"

#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "support/ScopedUserTimeZone.h"

namespace velmora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 2024-03-09 23:30:00 UTC: already the 10th in Paris, still the 9th in New York.
const system_clock::time_point lateEvening = sys_days{2024y / March / 9} + 23h + 30min;

struct DayKeyCase {
  const char* name;
  friend void PrintTo(const DayKeyCase& shown, std::ostream* out) { *out << shown.name; }
  std::optional<std::string> zone;
  system_clock::time_point moment;
  std::string key;
};

class DayKeyInTheUsersZone : public ::testing::TestWithParam<DayKeyCase> {};

// The host is pinned to UTC so that the HostZone case, which has no user zone, is deterministic.
TEST_P(DayKeyInTheUsersZone, IsTheLocalGregorianDate) {
  testing::ScopedEnvironment hostZone("TZ", "UTC0");
  testing::ScopedUserTimeZone zone(GetParam().zone);
  EXPECT_EQ(dayKey(GetParam().moment), GetParam().key);
}

// An unknown zone name counts as GMT. The last millisecond before midnight UTC stays on the first
// day, and midnight itself is the next.
INSTANTIATE_TEST_SUITE_P(
    Zones, DayKeyInTheUsersZone,
    ::testing::Values(
        DayKeyCase{"HostZone", std::nullopt, lateEvening, "2024-03-09"},
        DayKeyCase{"Paris", "Europe/Paris", lateEvening, "2024-03-10"},
        DayKeyCase{"NewYork", "America/New_York", lateEvening, "2024-03-09"},
        DayKeyCase{"UnknownZoneCountsAsGmt", "Nowhere/Atlantis", lateEvening, "2024-03-09"},
        DayKeyCase{"LastMillisecondOfTheDay", "UTC", lateEvening + 29min + 59s + 999ms,
                   "2024-03-09"},
        DayKeyCase{"FirstInstantOfTheNext", "UTC", lateEvening + 30min, "2024-03-10"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DayKeyTest, TheUsersChoiceWinsOverTheHostsZone) {
  testing::ScopedEnvironment hostZone("TZ", "UTC0");
  testing::ScopedUserTimeZone zone("Asia/Tokyo");
  EXPECT_EQ(dayKey(sys_days{2024y / March / 9} + 15h), "2024-03-10");
}

// TZ is read afresh on each call, so changing it between calls moves the key forward by one day.
TEST(DayKeyTest, AMoveOfTheHostsZoneIsFollowed) {
  testing::ScopedUserTimeZone zone(std::nullopt);
  testing::ScopedEnvironment hostZone("TZ", "UTC0");
  EXPECT_EQ(dayKey(lateEvening), "2024-03-09");
  testing::ScopedEnvironment movedEast("TZ", "Europe/Paris");
  EXPECT_EQ(dayKey(lateEvening), "2024-03-10");
}

TEST(SameCalendarDayTest, DependsOnTheZoneWhereTheDaysAreCounted) {
  testing::ScopedUserTimeZone zone("UTC");
  const auto earlier = lateEvening - 1h;
  EXPECT_TRUE(sameCalendarDay(earlier, lateEvening));
  EXPECT_TRUE(sameCalendarDay(lateEvening, earlier));  // a clock moved back
  EXPECT_FALSE(sameCalendarDay(lateEvening, lateEvening + 31min));

  zone.moveTo("Europe/Paris");  // 22:30 and 23:30 UTC are 23:30 and 00:30 there
  EXPECT_FALSE(sameCalendarDay(earlier, lateEvening));
  EXPECT_TRUE(sameCalendarDay(lateEvening, lateEvening + 31min));
}

// Adding 365 days or 31 days lands on the same day number in another year or month, so the
// comparison must cover all three fields.
TEST(SameCalendarDayTest, TheSameDateInAnotherYearOrMonthIsAnotherDay) {
  testing::ScopedUserTimeZone zone("UTC");
  EXPECT_FALSE(sameCalendarDay(lateEvening, lateEvening + days(365)));
  EXPECT_FALSE(sameCalendarDay(lateEvening, lateEvening + days(31)));
  EXPECT_TRUE(sameCalendarDay(lateEvening, lateEvening));
}

}  // namespace
}  // namespace velmora
