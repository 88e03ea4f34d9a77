#include <gtest/gtest.h>

#include <limits>

#include "reporting/CrashReport.h"
#include "reporting/DayKey.h"
#include "reporting/UsageKeys.h"
#include "support/SettingsRoom.h"
#include "support/UsageTesting.h"

namespace velmora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::taken;

// 2024-03-09 20:30:00 UTC.
const Usage::Time evening = sys_days{2024y / March / 9} + 20h + 30min;

// Every setting the recorder holds is one of those it keeps room for, and takes no more.
void expectEachWithinItsLargest(const desktop::MemoryDefaults& defaults,
                                const PropertyDictionary& largest) {
  for (const auto& [key, value] : defaults.values()) {
    const auto room = largest.find(key);
    ASSERT_NE(room, largest.end()) << key;
    const testing::Taken takes = taken({{key, value}});
    const testing::Taken kept = taken({*room});
    EXPECT_TRUE(takes.fitsIn(kept)) << key << " takes " << takes << " of " << kept;
  }
}

// Runs that each crash after a year, leave the counts of two days and a refusal behind, with the
// longest texts the recorder is given: none of its settings outgrows the room kept for it, the
// queue full of such reports included.
TEST(UsageRoomTest, NoSettingOfTheRecorderTakesMoreThanItsLargest) {
  const std::string version(32, '9');
  const Usage::SystemVersions versions{std::string(35, '1'), std::string(3 * (12 + 32), '2')};
  // The longest exception a crash report gives.
  const std::string exception =
      CrashReport::exceptionText("{}\n{\"exception\":{\"type\":\"EXC_" + std::string(30, 'A') +
                                 "\",\"signal\":\"SIG" + std::string(8, 'B') + "\"}}");
  ASSERT_EQ(exception, "EXC_" + std::string(30, 'A') + " (SIG" + std::string(8, 'B') + ")");
  desktop::MemoryDefaults defaults;
  Usage usage(
      defaults, version, [&versions] { return versions; },
      [&exception](Usage::Time) { return exception; }, [](Usage::Time) { return false; },
      testing::deliverNothing);
  const PropertyDictionary largest = Usage::settingsAtLargest(version, versions);
  constexpr std::int64_t widest = std::numeric_limits<std::int64_t>::min();
  const Usage::Uses widestCounts{widest, widest, widest, widest, widest, widest};
  Usage::Time now = evening;
  for (std::size_t run = 0; run < Usage::queueLimit + 2; ++run) {
    // Counts of two days at their widest, as another hand may leave them.
    DayUses counts = usage.uses();
    counts[dayKey(now - 24h)] = widestCounts;
    counts[dayKey(now)] = widestCounts;
    usage.setUses(counts);
    usage.launched(now);
    usage.tappedOption(false, now);
    usage.tappedOption(true, now + 24h);
    usage.stillAlive(true, now + 24h * 400);
    usage.refused(Usage::Refusal::translocated);
    usage.checkStillRunning(now + 1h);
    if (run % 3 == 0) {
      usage.ended(Usage::Ending::terminated, now + 2h);
    }
    expectEachWithinItsLargest(defaults, largest);
    now += 24h * 401;
  }
  EXPECT_EQ(usage.queue().size(), Usage::queueLimit);
  for (const auto* event : {"crashed", "used", "refused", "started", "running"}) {
    EXPECT_NE(testing::textOf(defaults.data(usageKeys::queue)).find(event), std::string::npos)
        << event;
  }
}

}  // namespace
}  // namespace velmora
