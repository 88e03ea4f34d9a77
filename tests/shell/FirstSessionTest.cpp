/*
 * Checks FirstSession, which answers three questions about the first day after the stored
 * "firstSessionStart" date and keeps start counts, run counts and a help flag in the defaults
 * store. Each case seeds a MemoryDefaults, asks a timed series of questions through one
 * FirstSession and compares each answer and the counters left behind. The remaining tests show
 * that every question rereads the store, so state is shared only through it, and that the shared
 * instance comes from the maker installed by makeSharedWith.
 */
#include "shell/FirstSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop/sim/MemoryDefaults.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using Time = FirstSession::Time;

// The first launch in these cases; every moment below is counted from it.
const Time launch =
    Time{} + std::chrono::sys_days{std::chrono::year{2026} / 3 / 2}.time_since_epoch();

// The three questions, mapped to sequenceStarted, sequenceRan and didNotWork.
enum class Ask { started, ran, didNotWork };

struct Step {
  Ask ask;
  // Kept in double seconds so steps like day - 1ms or 2 * hour mix freely; it is cast to
  // Time::duration before use.
  std::chrono::duration<double> at;  // after the first launch
  bool answer;
};

// Expected stored counters after the steps; nullopt means the key must be absent.
struct Counters {
  std::optional<std::int64_t> starts;
  std::optional<std::int64_t> runs;
  std::optional<bool> helpShown;
};

struct Case {
  const char* name;
  // What "firstSessionStart" holds before the steps; nothing when absent.
  std::optional<PropertyValue> start;
  // Other values stored before the steps.
  std::vector<std::pair<std::string, PropertyValue>> stored;
  std::vector<Step> steps;
  Counters after;
};

// A start value that is a real date equal to launch, so the first day runs from launch to launch +
// 24 h.
const PropertyValue launched{PropertyDate{launch}};
const auto hour = std::chrono::duration<double>(3600s);
const auto day = std::chrono::duration<double>(86400s);

// Example, HelpAtTheThirdStartOfTheFirstDayAndNeverAgain: starts at 10 s, 1 h and 2 h count 1, 2
// and 3. The third answers true and stores helpShown. The starts at 3 h and 4 h answer false and
// leave the count at 3. StartsAtExactlyADayAreNotCounted shows that the first day excludes launch
// + 24 h itself.
const std::vector<Case> cases = {
    {"NoStart",
     std::nullopt,
     {},
     {{Ask::started, 1s, false},
      {Ask::started, 2s, false},
      {Ask::started, 3s, false},
      {Ask::ran, 4s, false},
      {Ask::didNotWork, 5s, false}},
     {}},
    {"StartThatIsNotADate",
     PropertyValue{std::string("2026-03-02T09:00:00Z")},
     {},
     {{Ask::started, 1s, false},
      {Ask::started, 2s, false},
      {Ask::started, 3s, false},
      {Ask::ran, 4s, false},
      {Ask::didNotWork, 5s, false}},
     {}},
    {"HelpAtTheThirdStartOfTheFirstDayAndNeverAgain",
     launched,
     {},
     {{Ask::started, 10s, false},
      {Ask::started, hour, false},
      {Ask::started, 2 * hour, true},
      {Ask::started, 3 * hour, false},
      {Ask::started, 4 * hour, false},
      {Ask::didNotWork, 5 * hour, true}},
     {3, std::nullopt, true}},
    {"ThirdStartInTheLastMomentOfTheFirstDay",
     launched,
     {},
     {{Ask::started, 1s, false}, {Ask::started, 2s, false}, {Ask::started, day - 1ms, true}},
     {3, std::nullopt, true}},
    {"ASequenceThatRanBeforeTheThirdStart",
     launched,
     {},
     {{Ask::started, 1s, false},
      {Ask::ran, 2s, true},
      {Ask::started, 3s, false},
      {Ask::started, 4s, false},
      {Ask::started, 5s, false},
      {Ask::ran, 6s, false}},
     {1, 2, std::nullopt}},
    {"StartsAtExactlyADayAreNotCounted",
     launched,
     {},
     {{Ask::started, 1s, false},
      {Ask::started, 2s, false},
      {Ask::didNotWork, day - 1ms, true},
      {Ask::started, day, false},
      {Ask::didNotWork, day, false},
      {Ask::started, day + 1s, false}},
     {2, std::nullopt, std::nullopt}},
    {"TheFirstRunDaysAfterTheFirstLaunch",
     launched,
     {},
     {{Ask::ran, 3 * day, true}, {Ask::ran, 3 * day + 1s, false}, {Ask::ran, 9 * day, false}},
     {std::nullopt, 3, std::nullopt}},
    {"RunsAreCountedAfterTheFirstDay",
     launched,
     {},
     {{Ask::ran, 1s, true}, {Ask::ran, 2s, false}, {Ask::ran, day + 1s, false}},
     {std::nullopt, 3, std::nullopt}},
    {"DidNotWorkWithZeroToThreeRuns",
     launched,
     {},
     {{Ask::didNotWork, 1s, true},
      {Ask::ran, 2s, true},
      {Ask::didNotWork, 3s, true},
      {Ask::ran, 4s, false},
      {Ask::didNotWork, 5s, true},
      {Ask::ran, 6s, false},
      {Ask::didNotWork, 7s, false}},
     {std::nullopt, 3, std::nullopt}},
    {"CountersOfAnotherTypeCountAsNothing",
     launched,
     {{"firstSessionRuns", PropertyValue{std::string("many")}},
      {"firstSessionStarts", PropertyValue{2.5}},
      {"firstSessionHelpShown", PropertyValue{std::int64_t{1}}}},
     {{Ask::didNotWork, 1s, true},
      {Ask::started, 2s, false},
      {Ask::started, 3s, false},
      {Ask::started, 4s, true}},
     {3, std::nullopt, true}},
    {"ARunCountAtTheLargestIntegerStaysThere",
     launched,
     {{"firstSessionRuns", PropertyValue{std::numeric_limits<std::int64_t>::max()}}},
     {{Ask::ran, 1s, false}, {Ask::didNotWork, 2s, false}, {Ask::started, 3s, false}},
     {std::nullopt, std::numeric_limits<std::int64_t>::max(), std::nullopt}},
};

class FirstSessionCases : public ::testing::TestWithParam<Case> {};

// A single FirstSession answers every step in order, so each answer depends on the counters
// written by the steps before it.
TEST_P(FirstSessionCases, AnswerAndCount) {
  const Case& given = GetParam();
  desktop::MemoryDefaults defaults;
  if (given.start) {
    defaults.set("firstSessionStart", *given.start);
  }
  for (const auto& [key, value] : given.stored) {
    defaults.set(key, value);
  }
  FirstSession session(defaults);
  int number = 0;
  for (const Step& step : given.steps) {
    ++number;
    const Time now = launch + std::chrono::duration_cast<Time::duration>(step.at);
    bool answer = false;
    switch (step.ask) {
      case Ask::started:
        answer = session.sequenceStarted(now);
        break;
      case Ask::ran:
        answer = session.sequenceRan();
        break;
      case Ask::didNotWork:
        answer = session.didNotWork(now);
        break;
    }
    EXPECT_EQ(answer, step.answer) << "step " << number;
  }
  // When values were stored beforehand, an absent counter and a zero or false one compare equal.
  // Values of another type may remain in the store, but they must read as nothing.
  if (given.stored.empty()) {
    EXPECT_EQ(defaults.integer("firstSessionStarts"), given.after.starts);
    EXPECT_EQ(defaults.integer("firstSessionRuns"), given.after.runs);
    EXPECT_EQ(defaults.boolean("firstSessionHelpShown"), given.after.helpShown);
  } else {
    EXPECT_EQ(defaults.integer("firstSessionStarts").value_or(0), given.after.starts.value_or(0));
    EXPECT_EQ(defaults.integer("firstSessionRuns").value_or(0), given.after.runs.value_or(0));
    EXPECT_EQ(defaults.boolean("firstSessionHelpShown").value_or(false),
              given.after.helpShown.value_or(false));
  }
  // The start key is compared as a whole value, so an absent start must stay absent and a non-date
  // must stay as stored.
  EXPECT_EQ(defaults.object("firstSessionStart"), given.start) << "the start is never rewritten";
}

INSTANTIATE_TEST_SUITE_P(FirstSession, FirstSessionCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // Names each instance after its case so that a failure reports which
                           // case broke.
                           return std::string(param.param.name);
                         });

// Nothing is kept in memory: a second instance over the same store, or a value changed behind
// the first one's back, is seen at once.
TEST(FirstSessionTest, EveryQuestionReadsTheStoreAnew) {
  desktop::MemoryDefaults defaults;
  FirstSession first(defaults);
  // begin stores the given moment as "firstSessionStart"; the starts below count from it.
  first.begin(launch);
  EXPECT_EQ(defaults.date("firstSessionStart"), launch);
  // The count lives only in the store: the first instance counts 1, a second instance counts 2,
  // and the first instance's next call is the third start and answers true.
  EXPECT_FALSE(first.sequenceStarted(launch + 1s));
  {
    FirstSession second(defaults);
    EXPECT_FALSE(second.sequenceStarted(launch + 2s));
  }
  EXPECT_TRUE(first.sequenceStarted(launch + 3s));

  // Moving the stored start three days later opens a new first day, so didNotWork at 1 s into it
  // answers true.
  defaults.set("firstSessionStart", PropertyValue{PropertyDate{launch + 3 * 86400s}});
  EXPECT_TRUE(first.didNotWork(launch + 3 * 86400s + 1s)) << "a later start makes a new first day";
  // With the start removed, a run is neither answered true nor counted.
  defaults.remove("firstSessionStart");
  EXPECT_FALSE(first.sequenceRan());
  EXPECT_FALSE(defaults.object("firstSessionRuns").has_value());
}

TEST(FirstSessionTest, SharedIsMadeOnceByTheGivenMaker) {
  desktop::MemoryDefaults defaults;
  int made = 0;
  // The maker runs once, on the first shared() call; the second call reuses that instance, so made
  // stays 1 and the run count reaches 1.
  FirstSession::makeSharedWith([&] {
    ++made;
    return std::make_unique<FirstSession>(defaults);
  });
  FirstSession::shared().begin(launch);
  FirstSession::shared().sequenceRan();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(defaults.integer("firstSessionRuns"), 1);
}

}  // namespace
}  // namespace velmora
