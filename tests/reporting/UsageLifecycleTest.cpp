/*
 * Checks how Usage turns a run's lifecycle into queued reports, using an in-memory defaults store,
 * a user zone pinned to UTC, and stub lookups for crashes and hangs. launched reads the flags the
 * previous run left under usageKeys and chooses between no report, ended-badly, crashed and hung.
 * It then queues started and any finished days. ended, checkStillRunning, stillAlive and
 * asksWhyQuit are tested the same way. Queues are compared as one-line strings built by described,
 * so optional members appear only when present.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "reporting/UsageKeys.h"
#include "support/ScopedUserTimeZone.h"
#include "support/UsageTesting.h"

namespace velmora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using Time = Usage::Time;

// 2024-03-09 20:30:00 UTC.
const Time evening = sys_days{2024y / March / 9} + 20h + 30min;

// A report in a line: its event and the optional members it carries.
std::string described(const Usage::Report& report) {
  std::ostringstream line;
  // Members follow the event text in a fixed order, and the expected strings are written in that
  // order.
  line << text(report.event);
  if (report.day) {
    line << " day=" << *report.day;
  }
  // Only optionTaps and excel of the use counters are printed, since these are the ones the tests
  // change.
  if (report.uses) {
    line << " optionTaps=" << report.uses->optionTaps << " excel=" << report.uses->excel;
  }
  if (report.permissionOn) {
    line << " permissionOn=" << (*report.permissionOn ? "true" : "false");
  }
  if (report.macOS) {
    line << " macOS=" << *report.macOS;
  }
  if (report.office) {
    line << " office=" << *report.office;
  }
  if (report.exception) {
    line << " exception='" << *report.exception << "'";
  }
  if (report.ranSeconds) {
    line << " ranSeconds=" << *report.ranSeconds;
  }
  return line.str();
}

class UsageLifecycleTest : public ::testing::Test {
 protected:
  // Reads the stored queue back and gives each report as one described line, in queue order.
  std::vector<std::string> queued() const {
    std::vector<std::string> lines;
    for (const auto& report : usage->queue()) {
      lines.push_back(described(report));
    }
    return lines;
  }
  // The previous run as its flags left it.
  void previousRun(bool running, std::optional<Time> launched, std::optional<Time> alive,
                   std::optional<bool> alivePermission) {
    defaults.set(usageKeys::running, {running});
    // A nullopt argument leaves its key unset, which models a missing launch date, heartbeat or
    // permission entry; running is always written.
    if (launched) {
      defaults.set(usageKeys::launched, {*launched});
    }
    if (alive) {
      defaults.set(usageKeys::alive, {*alive});
    }
    if (alivePermission) {
      defaults.set(usageKeys::alivePermission, {*alivePermission});
    }
  }

  // Days are cut at midnight in this zone, and the zone test moves it partway through.
  testing::ScopedUserTimeZone zone{"UTC"};
  desktop::MemoryDefaults defaults;
  std::optional<std::string> crash;  // what the crash lookup answers
  bool hang = false;                 // what the hang lookup answers
  // Each lookup records the since time it was given, so tests can check which launch it looked
  // back from.
  std::vector<Time> crashAsked;
  std::vector<Time> hangAsked;
  // The first callback supplies the versions that bad-ending reports carry as macOS=14.5.0
  // office=16.86, 16.85.
  std::unique_ptr<Usage> usage = std::make_unique<Usage>(
      defaults, "1.4.2",
      [] {
        return Usage::SystemVersions{"14.5.0", "16.86, 16.85"};
      },
      [this](Time since) {
        crashAsked.push_back(since);
        return crash;
      },
      [this](Time since) {
        hangAsked.push_back(since);
        return hang;
      },
      testing::deliverNothing);
};

// A launch after the previous run: what it queues before "started".
struct BadEndingCase {
  const char* name;
  friend void PrintTo(const BadEndingCase& shown, std::ostream* out) { *out << shown.name; }
  // running is the flag the previous run left; true means no ending was recorded for it.
  bool running;
  std::optional<Time::duration> launchedAgo;  // before this launch
  std::optional<Time::duration> aliveAfterLaunch;
  std::optional<bool> alivePermission;
  std::optional<std::string> crash;
  bool hang;
  std::vector<std::string> queue;
  bool lookedUp;  // the crash and hang reports were asked about
};

class UsageBadEnding : public UsageLifecycleTest,
                       public ::testing::WithParamInterface<BadEndingCase> {};

TEST_P(UsageBadEnding, IsReportedBeforeStarted) {
  const BadEndingCase& run = GetParam();
  const Time now = evening;
  // Times come from offsets: launchedAgo counts back from now, and aliveAfterLaunch counts forward
  // from that launch, so a heartbeat is stored only when both exist. In EndedBadlyWithAHeartbeat
  // the launch is one day before evening and the heartbeat comes 100.7 s after it.
  const std::optional<Time> launched =
      run.launchedAgo ? std::optional<Time>(now - *run.launchedAgo) : std::nullopt;
  previousRun(run.running, launched,
              launched && run.aliveAfterLaunch
                  ? std::optional<Time>(*launched + *run.aliveAfterLaunch)
                  : std::nullopt,
              run.alivePermission);
  crash = run.crash;
  hang = run.hang;

  // The launch inspects the previous run and queues its outcome before started.
  usage->launched(now);

  EXPECT_EQ(queued(), run.queue);
  if (run.lookedUp) {
    // The crash lookup is asked from the previous launch time. The hang lookup is not checked here
    // because it depends on the crash answer.
    EXPECT_EQ(crashAsked, std::vector<Time>{*launched});
  } else {
    EXPECT_TRUE(crashAsked.empty());
    EXPECT_TRUE(hangAsked.empty());
  }
}

constexpr auto aDay = 24h;
// The suffix every bad-ending report carries, taken from the fixture's versions callback.
const std::string versions = " macOS=14.5.0 office=16.86, 16.85";

// Worked outcomes: running false queues only started, even with a crash on record. 100700 ms of
// heartbeat gives ranSeconds=100, whole seconds only. No heartbeat, or one before the launch,
// leaves out both permissionOn and ranSeconds. A heartbeat without its permission entry reads
// permissionOn=false. 366 days is capped at 31536000 seconds, which is 365 days. No launch date
// skips both lookups. A crash wins over a hang and keeps its exception, even empty text.
INSTANTIATE_TEST_SUITE_P(
    PreviousRuns, UsageBadEnding,
    ::testing::Values(
        BadEndingCase{
            "EndedInOrder", false, aDay, 10s, true, "EXC_CRASH", true, {"started"}, false},
        BadEndingCase{"EndedBadlyWithAHeartbeat",
                      true,
                      aDay,
                      100700ms,
                      true,
                      std::nullopt,
                      false,
                      {"ended-badly permissionOn=true" + versions + " ranSeconds=100", "started"},
                      true},
        BadEndingCase{"NoHeartbeat",
                      true,
                      aDay,
                      std::nullopt,
                      true,
                      std::nullopt,
                      false,
                      {"ended-badly" + versions, "started"},
                      true},
        BadEndingCase{"HeartbeatBeforeTheLaunch",
                      true,
                      aDay,
                      -1s,
                      true,
                      std::nullopt,
                      false,
                      {"ended-badly" + versions, "started"},
                      true},
        BadEndingCase{"HeartbeatAtTheLaunchWithoutPermissionEntry",
                      true,
                      aDay,
                      0s,
                      std::nullopt,
                      std::nullopt,
                      false,
                      {"ended-badly permissionOn=false" + versions + " ranSeconds=0", "started"},
                      true},
        BadEndingCase{
            "MoreThanAYear",
            true,
            aDay * 400,
            aDay * 366,
            false,
            std::nullopt,
            false,
            {"ended-badly permissionOn=false" + versions + " ranSeconds=31536000", "started"},
            true},
        BadEndingCase{"NoLaunchDate",
                      true,
                      std::nullopt,
                      std::nullopt,
                      true,
                      "EXC_CRASH",
                      true,
                      {"ended-badly" + versions, "started"},
                      false},
        BadEndingCase{"Crashed",
                      true,
                      aDay,
                      3600s,
                      true,
                      "EXC_BAD_ACCESS (SIGSEGV)",
                      true,
                      {"crashed permissionOn=true" + versions +
                           " exception='EXC_BAD_ACCESS (SIGSEGV)' ranSeconds=3600",
                       "started"},
                      true},
        BadEndingCase{"CrashWithAnUnreadableException",
                      true,
                      aDay,
                      std::nullopt,
                      std::nullopt,
                      "",
                      false,
                      {"crashed" + versions + " exception=''", "started"},
                      true},
        BadEndingCase{"Hung",
                      true,
                      aDay,
                      59s,
                      false,
                      std::nullopt,
                      true,
                      {"hung permissionOn=false" + versions + " ranSeconds=59", "started"},
                      true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsageLifecycleTest, TheHangLookupIsAskedOnlyWithoutACrash) {
  previousRun(true, evening - 1h, std::nullopt, std::nullopt);
  crash = "EXC_CRASH";
  usage->launched(evening);
  EXPECT_TRUE(hangAsked.empty());

  // The first launch set running and launched=evening, so the launch an hour later sees another
  // bad ending. With no crash, the hang lookup is asked from evening.
  crash.reset();
  usage->launched(evening + 1h);
  EXPECT_EQ(hangAsked, std::vector<Time>{evening});  // the launch before this one
}

TEST_F(UsageLifecycleTest, ALaunchReplacesTheRunFlags) {
  previousRun(true, evening - 1h, evening - 10min, true);
  usage->launched(evening);
  // The flags now describe the new run, so a heartbeat from the old run cannot be counted for it.
  EXPECT_EQ(defaults.boolean(usageKeys::running), true);
  EXPECT_EQ(defaults.date(usageKeys::launched), evening);
  EXPECT_EQ(defaults.object(usageKeys::alive), std::nullopt);
}

TEST_F(UsageLifecycleTest, WithRecordingOffALaunchQueuesNothingButKeepsTheRunFlags) {
  usage->setOn(false);
  previousRun(true, evening - 1h, evening - 10min, true);
  usage->tappedOption(true, evening - 24h);  // not counted while off

  usage->launched(evening);

  // Off means no reports and no lookups, but the flags are still replaced, so the next launch sees
  // this run's flags.
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(crashAsked.empty());
  EXPECT_EQ(defaults.boolean(usageKeys::running), true);
  EXPECT_EQ(defaults.date(usageKeys::launched), evening);
  EXPECT_EQ(defaults.object(usageKeys::alive), std::nullopt);
}

TEST_F(UsageLifecycleTest, ARelaunchWithoutAnEndIsABadEndingEachTime) {
  usage->launched(evening);
  usage->stillAlive(true, evening + 20s);
  usage->launched(evening + 1min);
  usage->launched(evening + 2min);
  // Trace: the heartbeat 20 s after the first launch gives ranSeconds=20 at the launch one minute
  // later. That launch clears the heartbeat, so the third launch reports ended-badly without
  // permissionOn or ranSeconds.
  EXPECT_EQ(queued(), (std::vector<std::string>{
                          "started", "ended-badly permissionOn=true" + versions + " ranSeconds=20",
                          "started", "ended-badly" + versions, "started"}));
}

TEST_F(UsageLifecycleTest, TheHeartbeatIsNotedWhetherRecordingIsOnOrOff) {
  usage->stillAlive(true, evening);
  EXPECT_EQ(defaults.date(usageKeys::alive), evening);
  EXPECT_EQ(defaults.boolean(usageKeys::alivePermission), true);

  // Even while off, stillAlive writes the heartbeat time and permission, and it queues nothing.
  usage->setOn(false);
  usage->stillAlive(false, evening + 10s);
  EXPECT_EQ(defaults.date(usageKeys::alive), evening + 10s);
  EXPECT_EQ(defaults.boolean(usageKeys::alivePermission), false);
  EXPECT_TRUE(queued().empty());
}

TEST_F(UsageLifecycleTest, FinishedDaysAreReportedInOrderAfterStarted) {
  // Both taps on 03-07 count, whatever their bool, and the excel use falls on 03-08; the tap at
  // evening belongs to today, 03-09.
  usage->tappedOption(true, evening - 2 * aDay);
  usage->tappedOption(false, evening - 2 * aDay);
  usage->usedSequence(OfficeApp::excel, evening - aDay);
  usage->tappedOption(true, evening);
  // Yesterday lost its permission entry.
  defaults.set(usageKeys::permission,
               {PropertyDictionary{{"2024-03-07", {false}}, {"2024-03-09", {true}}}});

  usage->launched(evening);

  // started comes first, then each finished day in date order. 03-08 has no permission entry and
  // reads as on.
  EXPECT_EQ(queued(), (std::vector<std::string>{
                          "started",
                          "used day=2024-03-07 optionTaps=2 excel=0 permissionOn=false",
                          "used day=2024-03-08 optionTaps=0 excel=1 permissionOn=true",
                      }));
  // Today's counts stay, with the tap in the fifth counter, which is the optionTaps slot in the
  // JSON order. The permission map is pruned to today.
  EXPECT_EQ(usage->uses(), (DayUses{{"2024-03-09", {0, 0, 0, 0, 1, 0}}}));
  EXPECT_EQ(defaults.dictionary(usageKeys::permission),
            (PropertyDictionary{{"2024-03-09", {true}}}));
}

TEST_F(UsageLifecycleTest, ADayLaterThanTodayIsFinishedToo) {
  usage->tappedOption(true, evening + aDay);  // the clock then moved back a day
  // A day later than today's date also counts as finished, so it is reported and removed before
  // running.
  usage->checkStillRunning(evening);
  EXPECT_EQ(queued(),
            (std::vector<std::string>{"used day=2024-03-10 optionTaps=1 excel=0 permissionOn=true",
                                      "running"}));
  EXPECT_TRUE(usage->uses().empty());
}

struct EndingCase {
  const char* name;
  friend void PrintTo(const EndingCase& shown, std::ostream* out) { *out << shown.name; }
  Usage::Ending ending;
  std::vector<std::string> queue;
};

class UsageEnding : public UsageLifecycleTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(UsageEnding, QueuesItsEventAndTodaysCounts) {
  // One tap yesterday and one today; the end at 21:30 falls on the same day as evening.
  usage->tappedOption(true, evening - aDay);
  usage->tappedOption(true, evening);
  defaults.set(usageKeys::running, {true});

  usage->ended(GetParam().ending, evening + 1h);

  // An ending queues only today's counts. Yesterday's stay for a later launch or hourly check,
  // which is why two days remain.
  EXPECT_EQ(queued(), GetParam().queue);
  EXPECT_EQ(defaults.boolean(usageKeys::running), false);
  // The counts stay until the day is over.
  EXPECT_EQ(usage->uses().size(), 2u);
}

// Whoever asks again, with whatever ending, the run is over: nothing more is queued, not even
// today's counts again.
TEST_P(UsageEnding, IsRecordedOnceWhoeverAsksAgain) {
  usage->tappedOption(true, evening);
  defaults.set(usageKeys::running, {true});
  usage->ended(GetParam().ending, evening + 1h);
  // The queue after the first end, compared later against the queue after four more endings an
  // hour on.
  const std::vector<std::string> once = queued();

  for (const Usage::Ending again : {Usage::Ending::quit, Usage::Ending::shutdown,
                                    Usage::Ending::terminated, Usage::Ending::relaunch}) {
    usage->ended(again, evening + 2h);
  }

  EXPECT_EQ(queued(), once);
  EXPECT_EQ(defaults.boolean(usageKeys::running), false);
}

// Today's single tap as an ending reports it; a relaunch queues only this, with no event of its
// own.
const std::string todaysUses = "used day=2024-03-09 optionTaps=1 excel=0 permissionOn=true";

INSTANTIATE_TEST_SUITE_P(
    Endings, UsageEnding,
    ::testing::Values(EndingCase{"Quit", Usage::Ending::quit, {"quit", todaysUses}},
                      EndingCase{"Shutdown", Usage::Ending::shutdown, {"shutdown", todaysUses}},
                      EndingCase{
                          "Terminated", Usage::Ending::terminated, {"terminated", todaysUses}},
                      EndingCase{"Relaunch", Usage::Ending::relaunch, {todaysUses}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsageLifecycleTest, AnEndWithRecordingOffQueuesNothingAndEndsTheRun) {
  usage->setOn(false);
  defaults.set(usageKeys::running, {true});
  usage->ended(Usage::Ending::quit, evening);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(defaults.boolean(usageKeys::running), false);
}

TEST_F(UsageLifecycleTest, QuittingTwiceOnOneDayLeavesOneUsedReportWithTheLastTotals) {
  usage->launched(evening);
  usage->tappedOption(true, evening + 1min);
  usage->ended(Usage::Ending::quit, evening + 2min);
  usage->launched(evening + 3min);
  usage->tappedOption(true, evening + 4min);
  usage->usedSequence(OfficeApp::excel, evening + 5min);
  usage->ended(Usage::Ending::quit, evening + 6min);

  // The second launch sees running false after the quit, so there is no bad ending. The earlier
  // used report is gone, and a single one sits at the end with the day's totals: 2 taps and 1
  // excel use.
  EXPECT_EQ(queued(), (std::vector<std::string>{
                          "started", "quit", "started", "quit",
                          "used day=2024-03-09 optionTaps=2 excel=1 permissionOn=true"}));
}

TEST_F(UsageLifecycleTest, TheFirstHourlyCheckOfEachDayQueuesRunning) {
  usage->checkStillRunning(evening);
  usage->checkStillRunning(evening + 1h);
  EXPECT_EQ(queued(), std::vector<std::string>{"running"});
  // lastRunning keeps the time of the check that queued, not of the later check on the same day.
  EXPECT_EQ(defaults.date(usageKeys::lastRunning), evening);

  usage->checkStillRunning(evening + 4h);  // 00:30 the next day
  EXPECT_EQ(queued(), (std::vector<std::string>{"running", "running"}));
  EXPECT_EQ(defaults.date(usageKeys::lastRunning), evening + 4h);

  // A different day queues again, even an earlier one: three in total.
  usage->checkStillRunning(evening);  // the clock moved back to the day before
  EXPECT_EQ(queued().size(), 3u);
}

TEST_F(UsageLifecycleTest, TheHourlyCheckCountsDaysInTheUsersCurrentZone) {
  usage->checkStillRunning(evening + 2h);  // 22:30 in UTC
  zone.moveTo("Europe/Paris");
  usage->checkStillRunning(evening + 3h);  // 23:30 in UTC, 00:30 the next day in Paris
  // Had the first day stayed in UTC, both checks would fall on 03-09 and only one running would be
  // queued.
  EXPECT_EQ(queued(), (std::vector<std::string>{"running", "running"}));
}

TEST_F(UsageLifecycleTest, TheHourlyCheckReportsFinishedDaysFirst) {
  usage->tappedOption(true, evening - aDay);
  usage->checkStillRunning(evening);
  EXPECT_EQ(queued(),
            (std::vector<std::string>{"used day=2024-03-08 optionTaps=1 excel=0 permissionOn=true",
                                      "running"}));
}

TEST_F(UsageLifecycleTest, WithRecordingOffTheHourlyCheckQueuesNoRunning) {
  usage->setOn(false);
  usage->checkStillRunning(evening);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(defaults.object(usageKeys::lastRunning), std::nullopt);
}

struct WhyQuitCase {
  const char* name;
  friend void PrintTo(const WhyQuitCase& shown, std::ostream* out) { *out << shown.name; }
  // now is placed relative to the first launch, askedBefore presets the stored flag, and asks is
  // the answer the first call must give.
  Time::duration sinceFirstLaunch;
  bool askedBefore;
  bool asks;
};

class UsageWhyQuit : public UsageLifecycleTest,
                     public ::testing::WithParamInterface<WhyQuitCase> {};

TEST_P(UsageWhyQuit, AsksOnceInTheFirstWeek) {
  if (GetParam().askedBefore) {
    defaults.set(usageKeys::askedWhyQuit, {true});
  }
  const Time firstLaunch = evening;
  const Time now = firstLaunch + GetParam().sinceFirstLaunch;

  // The second call always answers false. Either asking set the flag, or the flag was already set,
  // or the date is out of range.
  EXPECT_EQ(usage->asksWhyQuit(firstLaunch, now), GetParam().asks);
  EXPECT_FALSE(usage->asksWhyQuit(firstLaunch, now));
  if (GetParam().asks || GetParam().askedBefore) {
    EXPECT_EQ(defaults.boolean(usageKeys::askedWhyQuit), true);
  } else {
    EXPECT_EQ(defaults.object(usageKeys::askedWhyQuit), std::nullopt);
  }
}

// The window is under seven days: 7 days less 1 ms still asks, exactly 7 does not, and a now
// before the first launch counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Days, UsageWhyQuit,
    ::testing::Values(WhyQuitCase{"DaySix", aDay * 6, false, true},
                      WhyQuitCase{"DaySixAskedBefore", aDay * 6, true, false},
                      WhyQuitCase{"JustBeforeAWeek", aDay * 7 - 1ms, false, true},
                      WhyQuitCase{"AWeek", aDay * 7, false, false},
                      WhyQuitCase{"DayEight", aDay * 8, false, false},
                      WhyQuitCase{"ClockBeforeTheFirstLaunch", -aDay, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsageLifecycleTest, AsksWhyQuitAlsoWithRecordingOff) {
  usage->setOn(false);
  EXPECT_TRUE(usage->asksWhyQuit(evening, evening + aDay));
}

TEST_F(UsageLifecycleTest, FarApartDatesNeitherOverflowNorAsk) {
  const Time earliest = Time::min();
  const Time latest = Time::max();
  // The span from Time::min to Time::max would overflow a plain subtraction of durations, yet the
  // check answers false.
  EXPECT_FALSE(usage->asksWhyQuit(earliest, latest));
  // A previous run over the same span is capped like any other, at 365 days.
  previousRun(true, earliest, latest, true);
  usage->launched(evening);
  EXPECT_EQ(queued().front(), "ended-badly permissionOn=true" + versions + " ranSeconds=31536000");
}

TEST_F(UsageLifecycleTest, EachQueuedReportIsToldInQueueOrder) {
  std::vector<std::string> told;
  usage->onQueued = [&told](const Usage::Report& report) { told.push_back(described(report)); };
  // A running flag with no launch date gives ended-badly without lookups. With yesterday's tap and
  // started, that makes three reports, each told once in order.
  previousRun(true, std::nullopt, std::nullopt, std::nullopt);
  usage->tappedOption(true, evening - aDay);
  usage->launched(evening);
  EXPECT_EQ(told, queued());
  EXPECT_EQ(told.size(), 3u);
}

}  // namespace
}  // namespace velmora
