/*
 * Covers Usage reports as data: their JSON text, the names of events and refusals, and the queue
 * kept as JSON data under usageKeys::queue in an in-memory defaults store. Reading the stored
 * queue is all or nothing, so one broken element yields an empty queue. The queue holds at most
 * the newest fifty reports, both when it is read and when a report is added. send hands each
 * report to the delivery function in queue order, and the queue is empty once all have succeeded.
 */
#include <gtest/gtest.h>

#include "reporting/UsageKeys.h"
#include "support/UsageTesting.h"

namespace velmora {
namespace {

using testing::jsonData;
using testing::textOf;

// Sets every optional member, so encoding and storing can be checked member by member.
Usage::Report fullReport() {
  Usage::Report report;
  report.install = "5f0c6a52-0000-4000-8000-000000000001";
  report.version = "1.4.2";
  report.event = Usage::Event::used;
  report.day = "2024-03-09";
  report.uses = Usage::Uses{1, 2, 3, 4, 5, 6};
  report.permissionOn = false;
  report.macOS = "14.5.0";
  report.office = "16.86, 16.85";
  report.exception = "EXC_BAD_ACCESS";
  report.ranSeconds = 100;
  report.reason = Usage::Refusal::translocated;
  return report;
}

// Only the fixed members; version holds n so the cap tests can tell which reports survived.
Usage::Report numbered(int n) {
  Usage::Report report;
  report.install = "install";
  report.version = std::to_string(n);
  report.event = Usage::Event::running;
  return report;
}

class UsageQueueTest : public ::testing::Test {
 protected:
  desktop::MemoryDefaults defaults;
  std::unique_ptr<Usage> usage = testing::recorder(defaults);
};

TEST(UsageReportJson, WritesTheMembersInTheirOrderAndLeavesAbsentOnesOut) {
  // Members come in a fixed order, and Uses{1, 2, 3, 4, 5, 6} maps in turn to excel, word,
  // powerPoint, controlKeys, optionTaps and abandonedSequences.
  EXPECT_EQ(reportJson(fullReport()),
            R"({"install":"5f0c6a52-0000-4000-8000-000000000001","version":"1.4.2",)"
            R"("event":"used","day":"2024-03-09","uses":{"excel":1,"word":2,"powerPoint":3,)"
            R"("controlKeys":4,"optionTaps":5,"abandonedSequences":6},"permissionOn":false,)"
            R"("macOS":"14.5.0","office":"16.86, 16.85","exception":"EXC_BAD_ACCESS",)"
            R"("ranSeconds":100,"reason":"translocated"})");
  // With no optional members set, only install, version and event are written.
  EXPECT_EQ(reportJson(numbered(7)), R"({"install":"install","version":"7","event":"running"})");
}

TEST(UsageReportJson, GivesEachEventAndRefusalItsText) {
  const std::pair<Usage::Event, const char*> events[] = {{Usage::Event::started, "started"},
                                                         {Usage::Event::running, "running"},
                                                         {Usage::Event::quit, "quit"},
                                                         {Usage::Event::shutdown, "shutdown"},
                                                         {Usage::Event::terminated, "terminated"},
                                                         {Usage::Event::used, "used"},
                                                         {Usage::Event::crashed, "crashed"},
                                                         {Usage::Event::hung, "hung"},
                                                         {Usage::Event::refused, "refused"},
                                                         {Usage::Event::endedBadly, "ended-badly"}};
  for (auto [event, name] : events) {
    EXPECT_EQ(text(event), name);
    EXPECT_EQ(usageEvent(name), event);
  }
  EXPECT_EQ(text(Usage::Refusal::anotherCopy), "another-copy");
  EXPECT_EQ(text(Usage::Refusal::diskImage), "disk-image");
  EXPECT_EQ(text(Usage::Refusal::translocated), "translocated");
  // Names are matched exactly, so the identifier spelling is not accepted in place of ended-badly.
  EXPECT_EQ(usageEvent("endedBadly"), std::nullopt);
}

TEST(UsageReportJson, MendsTextThatIsNotUtf8SoEncodingNeverFails) {
  Usage::Report report = numbered(1);
  // Two bytes that are not valid UTF-8; the JSON must still come out, with the surrounding text
  // intact.
  report.exception = "bad \xff\xfe byte";
  EXPECT_NE(reportJson(report).find("\"bad \xEF\xBF\xBD\xEF\xBF\xBD byte\""), std::string::npos);
}

TEST_F(UsageQueueTest, KeepsEveryFieldOfAReport) {
  Usage::Report crashed = fullReport();
  crashed.event = Usage::Event::crashed;
  // An empty exception is a value of its own and must survive storing as distinct from an absent
  // one.
  crashed.exception = "";
  usage->setQueue({fullReport(), crashed, numbered(3)});
  EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{fullReport(), crashed, numbered(3)}));
}

// Reading "usageQueue": every case but the first holds one report that breaks a rule, or none.
struct QueueCase {
  const char* name;
  friend void PrintTo(const QueueCase& shown, std::ostream* out) { *out << shown.name; }
  // nullopt leaves the key unset; otherwise the value is stored as given, whether it is data or
  // not.
  std::optional<PropertyValue> stored;
  std::vector<Usage::Report> queue;
};

class UsageQueueReading : public UsageQueueTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(UsageQueueReading, FollowsTheReadingRules) {
  if (GetParam().stored) {
    defaults.set(usageKeys::queue, *GetParam().stored);
  }
  EXPECT_EQ(usage->queue(), GetParam().queue);
}

const std::string firstReport = R"({"install":"install","version":"1","event":"running"})";

Usage::Report withOptionals() {
  Usage::Report report = numbered(2);
  report.event = Usage::Event::used;
  report.uses = Usage::Uses{0, 0, 0, 0, 3, 0};
  report.permissionOn = true;
  return report;
}

// Readable shows what is tolerated: members in any order, null read as absent, unknown members
// such as "other" ignored, a partial uses filled with zeros, and a used report without
// permissionOn read as on. Every other case has one element that breaks a rule, such as a missing
// or null install, an unknown event or reason, a wrongly typed member or a non-object, and the
// whole queue then reads empty.
INSTANTIATE_TEST_SUITE_P(
    Stored, UsageQueueReading,
    ::testing::Values(
        QueueCase{"Readable",
                  jsonData("[" + firstReport +
                           R"(,{"event":"used","version":"2","install":"install","day":null,)"
                           R"("uses":{"optionTaps":3},"other":{"x":1},"reason":null}])"),
                  {numbered(1), withOptionals()}},
        QueueCase{"Absent", std::nullopt, {}},
        QueueCase{"NotData", PropertyValue{std::string("[]")}, {}},
        QueueCase{"NotJson", jsonData("[" + firstReport), {}},
        QueueCase{"NotAnArray", jsonData(firstReport), {}},
        QueueCase{"HungWithoutInstall",
                  jsonData("[" + firstReport + R"(,{"version":"1","event":"hung"}])"),
                  {}},
        QueueCase{
            "InstallIsNull",
            jsonData("[" + firstReport + R"(,{"install":null,"version":"1","event":"hung"}])"),
            {}},
        QueueCase{
            "UnknownEvent",
            jsonData("[" + firstReport + R"(,{"install":"i","version":"1","event":"ended"}])"),
            {}},
        QueueCase{"UnknownReason",
                  jsonData("[" + firstReport +
                           R"(,{"install":"i","version":"1","event":"refused","reason":"x"}])"),
                  {}},
        QueueCase{
            "PermissionIsText",
            jsonData("[" + firstReport +
                     R"(,{"install":"i","version":"1","event":"hung","permissionOn":"yes"}])"),
            {}},
        QueueCase{"RanSecondsIsAFraction",
                  jsonData("[" + firstReport +
                           R"(,{"install":"i","version":"1","event":"hung","ranSeconds":0.5}])"),
                  {}},
        QueueCase{"UsesHasATextCounter",
                  jsonData("[" + firstReport +
                           R"(,{"install":"i","version":"1","event":"used","uses":{"word":"1"}}])"),
                  {}},
        QueueCase{"ElementIsNotAnObject", jsonData("[" + firstReport + ",3]"), {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsageQueueTest, AUsedReportWithoutPermissionReadsAsOnWithoutRewritingTheStore) {
  const std::string stored =
      R"([{"install":"i","version":"1","event":"used","day":"2024-03-09","uses":{}},)"
      R"({"install":"i","version":"1","event":"hung"}])";
  defaults.set(usageKeys::queue, jsonData(stored));
  auto queue = usage->queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].permissionOn, true);
  EXPECT_EQ(queue[1].permissionOn, std::nullopt);
  // The missing permission is filled in only in memory; the stored text stays byte for byte as it
  // was.
  EXPECT_EQ(textOf(defaults.data(usageKeys::queue)), stored);
}

TEST_F(UsageQueueTest, TheFiftyFirstReportDropsTheOldest) {
  std::vector<Usage::Report> fifty;
  for (int n = 1; n <= 50; ++n) {
    fifty.push_back(numbered(n));
  }
  usage->setQueue(fifty);
  // The queue is full at fifty, so this refusal drops numbered(1) from the front and joins at the
  // back.
  usage->refused(Usage::Refusal::diskImage);
  auto queue = usage->queue();
  ASSERT_EQ(queue.size(), 50u);
  EXPECT_EQ(queue.front(), numbered(2));
  EXPECT_EQ(queue[48], numbered(50));
  EXPECT_EQ(queue.back().event, Usage::Event::refused);
  EXPECT_EQ(queue.back().reason, Usage::Refusal::diskImage);
  // The refusal carries the recorder's own version, not one taken from the queued reports.
  EXPECT_EQ(queue.back().version, "1.4.2");
}

// Completes with true at once, so every report counts as delivered.
Task<bool> deliverAll(Usage::Report) {
  co_return true;
}

TEST_F(UsageQueueTest, AStoredQueueLongerThanFiftyReadsAndSendsAsItsNewestFifty) {
  std::vector<Usage::Report> sixty;
  for (int n = 1; n <= 60; ++n) {
    sixty.push_back(numbered(n));
  }
  // Sixty written still read back as the newest fifty, 11 to 60.
  usage->setQueue(sixty);
  auto queue = usage->queue();
  ASSERT_EQ(queue.size(), 50u);
  EXPECT_EQ(queue.front(), numbered(11));
  EXPECT_EQ(queue.back(), numbered(60));

  std::vector<std::string> sent;
  // A new recorder on the same defaults, whose delivery records each report's version and then
  // succeeds.
  usage = testing::recorder(defaults, [&sent](Usage::Report report) {
    sent.push_back(report.version);
    return deliverAll(std::move(report));
  });
  bool ended = false;
  // Every delivery completes at once, so the test expects the whole send to finish inside spawn.
  spawn(usage->send(), [&ended] { ended = true; });
  ASSERT_TRUE(ended);
  ASSERT_EQ(sent.size(), 50u);
  // Sending starts from the oldest kept report, 11.
  EXPECT_EQ(sent.front(), "11");
  EXPECT_TRUE(usage->queue().empty());
}

TEST_F(UsageQueueTest, ARefusalWhileOffQueuesNothing) {
  usage->setOn(false);
  usage->refused(Usage::Refusal::anotherCopy);
  EXPECT_TRUE(usage->queue().empty());
}

TEST_F(UsageQueueTest, ARefusalReportCarriesOnlyTheFixedMembersAndTheReason) {
  usage->refused(Usage::Refusal::translocated);
  auto stored = textOf(defaults.data(usageKeys::queue));
  // The install id the recorder stored in defaults is the one the report carries.
  const std::string install = *defaults.string(usageKeys::install);
  EXPECT_EQ(stored, R"([{"install":")" + install +
                        R"(","version":"1.4.2","event":"refused","reason":"translocated"}])");
}

}  // namespace
}  // namespace velmora
