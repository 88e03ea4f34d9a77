/*
 * Tests how the usage recorder reads and writes its settings in in-memory defaults: the send
 * switch, the install id, per-day counters stored as JSON data, and per-day permission flags. Each
 * test starts from empty defaults with TZ set to UTC, so day keys are UTC dates unless a test sets
 * another zone. The parametrized suites store one value under a key and check what the recorder
 * makes of it. Other tests make counting calls at fixed instants, then inspect both the recorder's
 * view and the raw stored values. They include how local midnight splits days and what switching
 * off clears or keeps.
 */
#include <gtest/gtest.h>

#include <regex>

#include "reporting/UsageKeys.h"
#include "support/ScopedEnvironment.h"
#include "support/UsageTesting.h"

namespace velmora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::jsonData;
using testing::textOf;

// 2024-03-09 20:30:00 UTC.
const Usage::Time evening = sys_days{2024y / March / 9} + 20h + 30min;

class UsageStoreTest : public ::testing::Test {
 protected:
  // The install id that the next report carries.
  std::string installOfNextReport() {
    // The id is seen by queuing a refusal report and reading the id it carries. This adds a report
    // to the queue, and when no readable id is stored it also stores a new one.
    usage->refused(Usage::Refusal::anotherCopy);
    return usage->queue().back().install;
  }
  PropertyDictionary storedPermissions() const {
    // An absent key reads as an empty dictionary, so "nothing stored" compares equal to an empty
    // map.
    return defaults.dictionary(usageKeys::permission).value_or(PropertyDictionary{});
  }

  // Declared before the recorder, so TZ is already set when the recorder is made and day keys
  // follow UTC.
  testing::ScopedEnvironment timeZone{"TZ", "UTC0"};
  desktop::MemoryDefaults defaults;
  std::unique_ptr<Usage> usage = testing::recorder(defaults);
};

// Reading "sendsUsage".
struct SwitchCase {
  const char* name;
  friend void PrintTo(const SwitchCase& shown, std::ostream* out) { *out << shown.name; }
  // std::nullopt leaves the key unset.
  std::optional<PropertyValue> stored;
  bool isOn;
};

class UsageSwitchReading : public UsageStoreTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

// Only false and the integer 0 turn sending off. Every other stored value counts as on, just like
// an absent key, including the text "false" and JSON data.
TEST_P(UsageSwitchReading, IsOnUnlessItHoldsFalseOrZero) {
  if (GetParam().stored) {
    defaults.set(usageKeys::sendsUsage, *GetParam().stored);
  }
  EXPECT_EQ(usage->isOn(), GetParam().isOn);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, UsageSwitchReading,
    ::testing::Values(SwitchCase{"Absent", std::nullopt, true},
                      SwitchCase{"True", PropertyValue{true}, true},
                      SwitchCase{"False", PropertyValue{false}, false},
                      SwitchCase{"Zero", PropertyValue{std::int64_t{0}}, false},
                      SwitchCase{"One", PropertyValue{std::int64_t{1}}, true},
                      SwitchCase{"OtherNumber", PropertyValue{std::int64_t{2}}, true},
                      SwitchCase{"Text", PropertyValue{std::string("false")}, true},
                      SwitchCase{"Data", jsonData("false"), true}),
    [](const auto& test) { return std::string(test.param.name); });

// Reading "usageInstall".
struct InstallCase {
  const char* name;
  friend void PrintTo(const InstallCase& shown, std::ostream* out) { *out << shown.name; }
  // std::nullopt leaves the key unset.
  std::optional<PropertyValue> stored;
  std::optional<std::string> install;  // nothing: a new id is made and stored
};

class UsageInstallReading : public UsageStoreTest,
                            public ::testing::WithParamInterface<InstallCase> {};

TEST_P(UsageInstallReading, KeepsATextOrNumberAndOtherwiseMakesANewId) {
  if (GetParam().stored) {
    defaults.set(usageKeys::install, *GetParam().stored);
  }
  std::string first = installOfNextReport();
  if (GetParam().install) {
    EXPECT_EQ(first, *GetParam().install);
    EXPECT_EQ(defaults.object(usageKeys::install), GetParam().stored);
    return;
  }
  // The digit after the second hyphen must be 4, and the first digit of the fourth group must be
  // one of 8, 9, a or b.
  static const std::regex uuid4(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(first, uuid4)) << first;
  EXPECT_EQ(defaults.string(usageKeys::install), first);
  EXPECT_EQ(installOfNextReport(), first);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, UsageInstallReading,
    ::testing::Values(InstallCase{"Text", PropertyValue{std::string("Some-ID")}, "Some-ID"},
                      InstallCase{"EmptyText", PropertyValue{std::string()}, ""},
                      InstallCase{"WholeNumber", PropertyValue{std::int64_t{-42}}, "-42"},
                      InstallCase{"RealNumber", PropertyValue{1.5}, "1.5"},
                      InstallCase{"Absent", std::nullopt, std::nullopt},
                      InstallCase{"TruthValue", PropertyValue{true}, std::nullopt},
                      InstallCase{"Data", jsonData("\"x\""), std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Two recorders over separate empty defaults must make different ids.
TEST_F(UsageStoreTest, MakesInstallIdsAtRandom) {
  desktop::MemoryDefaults otherDefaults;
  auto other = testing::recorder(otherDefaults);
  other->refused(Usage::Refusal::diskImage);
  EXPECT_NE(other->queue().at(0).install, installOfNextReport());
}

// Reading "usageUses".
struct UsesCase {
  const char* name;
  friend void PrintTo(const UsesCase& shown, std::ostream* out) { *out << shown.name; }
  std::optional<PropertyValue> stored;
  DayUses uses;  // empty when unreadable
};

class UsageUsesReading : public UsageStoreTest, public ::testing::WithParamInterface<UsesCase> {};

// Missing or null members read as 0, member names are case-sensitive, and 2.0 and negative
// counters are accepted. If any day is not an object, or any counter is text, a fraction, a truth
// value or beyond int64, the whole map reads as empty, not just that day.
TEST_P(UsageUsesReading, FollowsTheReadingRules) {
  if (GetParam().stored) {
    defaults.set(usageKeys::uses, *GetParam().stored);
  }
  EXPECT_EQ(usage->uses(), GetParam().uses);
}

// These are in the same order as the Uses initializers, so {1, 2, 3, 4, 5, 6} puts each value into
// the counter of the same position.
const std::string allSix =
    R"("excel":1,"word":2,"powerPoint":3,"controlKeys":4,"optionTaps":5,"abandonedSequences":6)";

INSTANTIATE_TEST_SUITE_P(
    Stored, UsageUsesReading,
    ::testing::Values(
        UsesCase{"Absent", std::nullopt, {}},
        UsesCase{"AllMembers",
                 jsonData("{\"2024-03-09\":{" + allSix + "}}"),
                 {{"2024-03-09", {1, 2, 3, 4, 5, 6}}}},
        UsesCase{"MissingMember",
                 jsonData(R"({"2024-03-09":{"excel":1,"optionTaps":5}})"),
                 {{"2024-03-09", {1, 0, 0, 0, 5, 0}}}},
        UsesCase{"NullMember",
                 jsonData(R"({"2024-03-09":{"excel":null,"word":2}})"),
                 {{"2024-03-09", {0, 2, 0, 0, 0, 0}}}},
        UsesCase{"MemberOfAnotherName",
                 jsonData(R"({"2024-03-09":{"Excel":9,"word":2}})"),
                 {{"2024-03-09", {0, 2, 0, 0, 0, 0}}}},
        UsesCase{"WholeNumberWrittenAsReal",
                 jsonData(R"({"d":{"word":2.0}})"),
                 {{"d", {0, 2, 0, 0, 0, 0}}}},
        UsesCase{"NegativeCounter", jsonData(R"({"d":{"word":-2}})"), {{"d", {0, -2, 0, 0, 0, 0}}}},
        UsesCase{"EmptyMap", jsonData("{}"), {}},
        UsesCase{"NotData", PropertyValue{std::string("{}")}, {}},
        UsesCase{"NotJson", jsonData("{\"2024-03-09\":"), {}},
        UsesCase{"NotAnObject", jsonData("[]"), {}},
        UsesCase{"DayIsNull", jsonData(R"({"a":{"word":1},"b":null})"), {}},
        UsesCase{"DayIsANumber", jsonData(R"({"a":{"word":1},"b":3})"), {}},
        UsesCase{"CounterIsText", jsonData(R"({"a":{"word":"1"}})"), {}},
        UsesCase{"CounterIsAFraction", jsonData(R"({"a":{"word":1.5}})"), {}},
        UsesCase{"CounterIsTooLarge", jsonData(R"({"a":{"word":9223372036854775808}})"), {}},
        UsesCase{"CounterIsATruthValue", jsonData(R"({"a":{"word":true}})"), {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Days are written in key order, so 2024-03-09 comes first even though it is given second. All six
// counters are written, zeros included.
TEST_F(UsageStoreTest, WritesEachDaysSixCountersInOrder) {
  usage->setUses({{"2024-03-10", {0, 0, 0, 0, 1, 0}}, {"2024-03-09", {1, 2, 3, 4, 5, 6}}});
  EXPECT_EQ(textOf(defaults.data(usageKeys::uses)),
            "{\"2024-03-09\":{" + allSix +
                R"(},"2024-03-10":{"excel":0,"word":0,"powerPoint":0,"controlKeys":0,)"
                R"("optionTaps":1,"abandonedSequences":0}})");
}

// Reading "usagePermission", seen through the next count.
struct PermissionCase {
  const char* name;
  friend void PrintTo(const PermissionCase& shown, std::ostream* out) { *out << shown.name; }
  std::optional<PropertyValue> stored;
  PropertyDictionary afterCount;
};

class UsagePermissionReading : public UsageStoreTest,
                               public ::testing::WithParamInterface<PermissionCase> {};

// A stored map is kept only if it is a dictionary whose values are all truth values. Otherwise it
// is dropped whole and replaced by the day's new entry alone. For example, a single integer 1
// among the entries also discards the valid 2024-03-07 entry.
TEST_P(UsagePermissionReading, KeepsOnlyADictionaryOfTruthValues) {
  if (GetParam().stored) {
    defaults.set(usageKeys::permission, *GetParam().stored);
  }
  usage->tappedOption(false, evening);
  EXPECT_EQ(storedPermissions(), GetParam().afterCount);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, UsagePermissionReading,
    ::testing::Values(
        PermissionCase{"Absent", std::nullopt, {{"2024-03-09", {false}}}},
        PermissionCase{"TruthValues",
                       PropertyValue{PropertyDictionary{{"2024-03-08", {true}}}},
                       {{"2024-03-08", {true}}, {"2024-03-09", {false}}}},
        PermissionCase{"NotADictionary", PropertyValue{true}, {{"2024-03-09", {false}}}},
        PermissionCase{"ANumberAmongThem",
                       PropertyValue{PropertyDictionary{{"2024-03-07", {true}},
                                                        {"2024-03-08", {std::int64_t{1}}}}},
                       {{"2024-03-09", {false}}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Counting.
struct CountCase {
  const char* name;
  friend void PrintTo(const CountCase& shown, std::ostream* out) { *out << shown.name; }
  // Makes one counting call at the given instant. `uses` holds that day's expected counters, and
  // `permissionOn` the day's expected permission flag.
  std::function<void(Usage&, Usage::Time)> count;
  Usage::Uses uses;
  bool permissionOn;
};

class UsageCounting : public UsageStoreTest, public ::testing::WithParamInterface<CountCase> {};

// On an empty store, each counting call creates the day's entry with one counter at 1. Option taps
// record the permission they are given, while every other kind of count marks the day's permission
// true.
TEST_P(UsageCounting, TheFirstCountOfADayMakesItsEntry) {
  GetParam().count(*usage, evening);
  EXPECT_EQ(usage->uses(), (DayUses{{"2024-03-09", GetParam().uses}}));
  EXPECT_EQ(storedPermissions(), (PropertyDictionary{{"2024-03-09", {GetParam().permissionOn}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, UsageCounting,
    ::testing::Values(
        CountCase{"OptionTapWithPermission",
                  [](Usage& u, Usage::Time now) { u.tappedOption(true, now); },
                  {0, 0, 0, 0, 1, 0},
                  true},
        CountCase{"OptionTapWithoutPermission",
                  [](Usage& u, Usage::Time now) { u.tappedOption(false, now); },
                  {0, 0, 0, 0, 1, 0},
                  false},
        CountCase{"Excel",
                  [](Usage& u, Usage::Time now) { u.usedSequence(OfficeApp::excel, now); },
                  {1, 0, 0, 0, 0, 0},
                  true},
        CountCase{"Word",
                  [](Usage& u, Usage::Time now) { u.usedSequence(OfficeApp::word, now); },
                  {0, 1, 0, 0, 0, 0},
                  true},
        CountCase{"PowerPoint",
                  [](Usage& u, Usage::Time now) { u.usedSequence(OfficeApp::powerPoint, now); },
                  {0, 0, 1, 0, 0, 0},
                  true},
        CountCase{"ControlKey",
                  [](Usage& u, Usage::Time now) { u.usedControlKey(now); },
                  {0, 0, 0, 1, 0, 0},
                  true},
        CountCase{"Abandoned",
                  [](Usage& u, Usage::Time now) { u.abandonedSequence(now); },
                  {0, 0, 0, 0, 0, 1},
                  true}),
    [](const auto& test) { return std::string(test.param.name); });

// Counts add up within a day, giving word 2 and one option tap. The day's permission follows the
// latest call: the tap without permission gives false, the Word uses give true, and the next tap
// without permission gives false again.
TEST_F(UsageStoreTest, CountsAddUpAndTheDaysPermissionIsTheLastCounts) {
  usage->tappedOption(false, evening);
  usage->usedSequence(OfficeApp::word, evening + 1min);
  usage->usedSequence(OfficeApp::word, evening + 2min);
  EXPECT_EQ(usage->uses().at("2024-03-09"), (Usage::Uses{0, 2, 0, 0, 1, 0}));
  EXPECT_EQ(storedPermissions().at("2024-03-09"), PropertyValue{true});
  usage->tappedOption(false, evening + 3min);
  EXPECT_EQ(storedPermissions().at("2024-03-09"), PropertyValue{false});
}

// With the switch off, no counting call writes anything. Even the unreadable counters and the old
// permission map stay as stored, and no install id is created.
TEST_F(UsageStoreTest, CountsWhileOffLeaveTheStoreUntouched) {
  defaults.set(usageKeys::sendsUsage, {false});
  defaults.set(usageKeys::uses, jsonData("not even JSON"));
  defaults.set(usageKeys::permission, {PropertyDictionary{{"2024-03-08", {true}}}});
  usage->tappedOption(true, evening);
  usage->usedSequence(OfficeApp::excel, evening);
  usage->abandonedSequence(evening);
  usage->usedControlKey(evening);
  EXPECT_EQ(textOf(defaults.data(usageKeys::uses)), "not even JSON");
  EXPECT_EQ(storedPermissions(), (PropertyDictionary{{"2024-03-08", {true}}}));
  EXPECT_EQ(defaults.object(usageKeys::install), std::nullopt);
}

// The counter "many" makes the whole stored map unreadable. The next count replaces it with only
// that day's entry, so 2024-03-01 is gone.
TEST_F(UsageStoreTest, AnUnreadableMapIsReplacedByTheNextCount) {
  defaults.set(usageKeys::uses, jsonData(R"({"2024-03-01":{"word":"many"}})"));
  usage->usedSequence(OfficeApp::excel, evening);
  EXPECT_EQ(usage->uses(), (DayUses{{"2024-03-09", {1, 0, 0, 0, 0, 0}}}));
}

// The counter stops at the int64 maximum instead of wrapping around to a negative value.
TEST_F(UsageStoreTest, ACounterAtItsLargestStaysThere) {
  defaults.set(usageKeys::uses, jsonData(R"({"2024-03-09":{"word":9223372036854775807}})"));
  usage->usedSequence(OfficeApp::word, evening);
  EXPECT_EQ(usage->uses().at("2024-03-09").word, std::numeric_limits<std::int64_t>::max());
}

// POSIX TZ offsets have the opposite sign, so XST-3 is three hours east. The first tap falls at
// 23:59:59 on the 9th, and the second, two seconds later, at 00:00:01 on the 10th. Each day
// therefore gets one tap and its own permission.
TEST_F(UsageStoreTest, CountsOnEitherSideOfLocalMidnightGoToTwoDays) {
  testing::ScopedEnvironment threeHoursEast("TZ", "XST-3");  // 20:59:59 UTC is 23:59:59 there
  const Usage::Time beforeMidnight = sys_days{2024y / March / 9} + 20h + 59min + 59s;
  usage->tappedOption(true, beforeMidnight);
  usage->tappedOption(false, beforeMidnight + 2s);
  EXPECT_EQ(usage->uses(),
            (DayUses{{"2024-03-09", {0, 0, 0, 0, 1, 0}}, {"2024-03-10", {0, 0, 0, 0, 1, 0}}}));
  EXPECT_EQ(storedPermissions(),
            (PropertyDictionary{{"2024-03-09", {true}}, {"2024-03-10", {false}}}));
}

TEST_F(UsageStoreTest, TheSameMomentsMakeOneDayInAnotherTimeZone) {
  // Six hours west, the same two instants fall at 14:59:59 and 15:00:01 on the 9th, so both taps
  // count for one day.
  testing::ScopedEnvironment sixHoursWest("TZ", "YST6");
  const Usage::Time beforeMidnightInTheEast = sys_days{2024y / March / 9} + 20h + 59min + 59s;
  usage->tappedOption(true, beforeMidnightInTheEast);
  usage->tappedOption(true, beforeMidnightInTheEast + 2s);
  EXPECT_EQ(usage->uses(), (DayUses{{"2024-03-09", {0, 0, 0, 0, 2, 0}}}));
}

// setOn(false) stores false as the switch and clears the queue to "[]", the counters to "{}" and
// the permissions to an empty dictionary. It leaves the install id, the running flag and
// askedWhyQuit untouched.
TEST_F(UsageStoreTest, SwitchingOffEmptiesTheRecorderAndKeepsTheInstallAndRunFlags) {
  std::string install = installOfNextReport();
  usage->tappedOption(true, evening);
  defaults.set(usageKeys::running, {true});
  defaults.set(usageKeys::askedWhyQuit, {true});
  ASSERT_FALSE(usage->queue().empty());

  usage->setOn(false);

  EXPECT_FALSE(usage->isOn());
  EXPECT_EQ(defaults.boolean(usageKeys::sendsUsage), false);
  EXPECT_EQ(textOf(defaults.data(usageKeys::queue)), "[]");
  EXPECT_EQ(textOf(defaults.data(usageKeys::uses)), "{}");
  EXPECT_EQ(defaults.dictionary(usageKeys::permission), PropertyDictionary{});
  EXPECT_EQ(defaults.string(usageKeys::install), install);
  EXPECT_EQ(defaults.boolean(usageKeys::running), true);
  EXPECT_EQ(defaults.boolean(usageKeys::askedWhyQuit), true);
}

// Switching back on writes only the switch. The queue stays empty, and no install id is created
// because nothing has been reported.
TEST_F(UsageStoreTest, SwitchingOnStoresOnlyTheSwitch) {
  usage->setOn(false);
  usage->setOn(true);
  EXPECT_TRUE(usage->isOn());
  EXPECT_EQ(textOf(defaults.data(usageKeys::queue)), "[]");
  EXPECT_EQ(defaults.object(usageKeys::install), std::nullopt);
}

}  // namespace
}  // namespace velmora
