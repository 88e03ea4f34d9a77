/*
 * Tests a simulated accessibility application built from a small indented tree description. It
 * covers element handles, call counting by kind, reads of several attributes at once,
 * repeated-read watching within steps, call delays and time-outs, recorded events, and reads made
 * while a slow action runs. Each fixture test builds the application from the same window text
 * over a ManualClock, so the sleeps the application makes can be listed and time can be advanced
 * by hand. The threaded test uses a gate clock instead, whose sleeps block until the test opens
 * it.
 */
#include "desktop/sim/SimulatedApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>

#include "desktop/sim/ManualClock.h"
#include "engine/Accessibility.h"
#include "support/SimulatedOffice.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using velmora::testing::simulatedOffice;

// One element per line, with indentation for nesting, the quoted text as its title and '#' giving
// the name that element() looks up. 'focused' marks the starting focus, which focusedElement()
// reports as "#grid". Italic has no '#' name, so its recorded event names it by role and title. No
// call delay is set in the threaded test, so the option on Slow is what makes its press sleep on
// the clock there.
constexpr std::string_view smallWindow =
    "AXWindow 'Book1' main #book\n"
    "  AXGroup #group\n"
    "    AXButton 'Bold' #bold\n"
    "    AXButton 'Italic'\n"
    "    AXButton 'Slow' #slow {\"pressTakes\": 1}\n"
    "  AXTable #grid focused\n";

class SimulatedApplicationTest : public ::testing::Test {
 protected:
  // Must stay declared before app: members initialise in declaration order, and app is built over
  // this clock.
  ManualClock clock;
  std::shared_ptr<SimulatedApplication> app = simulatedOffice(smallWindow, clock);
};

TEST_F(SimulatedApplicationTest, HandlesToOneElementAreEqualAndToOthersNot) {
  ASSERT_TRUE(app);
  const auto first = children(app->element("group"));
  const auto second = children(app->element("group"));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], second[0]);
  // A handle found by name equals the same child reached through children(), so equality goes by
  // element and not by how the handle was obtained.
  EXPECT_EQ(first[0], app->element("bold"));
  EXPECT_FALSE(first[0] == first[1]);

  auto twin = simulatedOffice(smallWindow, clock);
  ASSERT_TRUE(twin);
  // The twin is parsed from the same text, yet its handles differ, so equality also depends on the
  // application a handle belongs to.
  EXPECT_FALSE(twin->element("bold") == app->element("bold")) << "same tree, another process";
}

TEST_F(SimulatedApplicationTest, CountsEveryCallByKindUntilReset) {
  ASSERT_TRUE(app);
  const Element bold = app->element("bold");
  children(app->element("group"));
  role(bold);
  role(bold);
  name(bold);  // AXTitle only: the title is not empty
  setFocused(bold);
  performAction(bold, "AXPress");
  performAction(bold, "AXShowMenu");  // unsupported, still a round trip

  const AccessibilityCalls calls = app->calls();
  EXPECT_EQ(calls.reads("AXChildren"), 1u);
  EXPECT_EQ(calls.reads("AXRole"), 2u);
  EXPECT_EQ(calls.reads("AXTitle"), 1u);
  EXPECT_EQ(calls.sets("AXFocused"), 1u);
  EXPECT_EQ(calls.actions("AXPress"), 1u);
  EXPECT_EQ(calls.actions("AXShowMenu"), 1u);
  // Seven round trips: children on group, then six calls on bold, the unsupported action included.
  EXPECT_EQ(calls.total(), 7u);
  // "2 elements" are group and bold; reads 4 is AXChildren 1 + AXRole 2 + AXTitle 1.
  EXPECT_EQ(calls.summary(),
            "7 calls on 2 elements: reads 4 (AXChildren 1, AXRole 2, AXTitle 1); "
            "multiple reads 0; "
            "sets 1 (AXFocused 1); actions 2 (AXPress 1, AXShowMenu 1)");

  app->resetCalls();
  EXPECT_EQ(app->calls().total(), 0u);
}

// Several attributes of one element come in one round trip, with one delay, each answered or
// failed on its own; off, the element asks to be read attribute by attribute.
TEST_F(SimulatedApplicationTest, ReadsSeveralAttributesInOneRoundTrip) {
  ASSERT_TRUE(app);
  app->setCallDelay(3ms);
  const Element bold = app->element("bold");
  // AXSubrole is not set on Bold, so its slot must match whatever a single read of a missing
  // attribute returns.
  const std::array<std::string_view, 4> asked{"AXRole", "AXTitle", "AXSubrole", "AXEnabled"};
  const auto values = bold.node().copyAttributes(asked);
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 4u);
  EXPECT_EQ((*values)[0], (AccessibilityResult<AttributeValue>{AttributeValue{"AXButton"}}));
  EXPECT_EQ((*values)[1], (AccessibilityResult<AttributeValue>{AttributeValue{"Bold"}}));
  EXPECT_EQ((*values)[2], bold.node().copyAttribute("AXSubrole")) << "absent on its own";
  EXPECT_EQ((*values)[3], (AccessibilityResult<AttributeValue>{AttributeValue{true}}));
  const AccessibilityCalls calls = app->calls();
  EXPECT_EQ(calls.multipleReads, 1u);
  EXPECT_EQ(calls.readTogetherByAttribute.at("AXTitle"), 1u);
  // The multiple read counts as one call and the single AXSubrole read as another; each waits 3
  // ms, hence two sleeps.
  EXPECT_EQ(calls.total(), 2u) << "the multiple read and the single one";
  EXPECT_EQ(calls.elements, 1u);
  EXPECT_THAT(clock.sleeps(), ElementsAre(3ms, 3ms));

  app->setCallDelay(0ms);  // a delay moves the clock on, which begins a new step
  app->watchRepeats();
  bold.node().copyAttributes(asked);
  bold.node().copyAttribute("AXEnabled");
  // AXEnabled is read once inside the multiple read and once alone within one step, giving a count
  // of 2.
  EXPECT_THAT(app->repeatedReads(), ElementsAre(RepeatedRead{"#bold", "AXEnabled", 2}))
      << "each attribute of a multiple read counts as read";

  // With multiple reads off, copyAttributes answers empty without a round trip, so nothing is
  // counted.
  app->setMultipleReads(false);
  app->resetCalls();
  EXPECT_FALSE(bold.node().copyAttributes(asked));
  EXPECT_EQ(app->calls().total(), 0u);
}

TEST_F(SimulatedApplicationTest, FailsEveryAttributeOfAMultipleReadWhenNotAnswering) {
  ASSERT_TRUE(app);
  // The 200 ms here is the handle's time-out; when the application does not answer, that is how
  // long the caller waits.
  const Element bold = app->element("bold", 200ms);
  app->setAnswering(false);
  const std::array<std::string_view, 2> asked{"AXRole", "AXTitle"};
  const auto values = bold.node().copyAttributes(asked);
  ASSERT_TRUE(values);
  EXPECT_THAT(*values,
              ElementsAre(AccessibilityResult<AttributeValue>{AccessibilityError::cannotComplete},
                          AccessibilityResult<AttributeValue>{AccessibilityError::cannotComplete}));
  // Both attributes fail together after a single 200 ms wait, not one wait per attribute.
  EXPECT_THAT(clock.sleeps(), ElementsAre(200ms)) << "one time-out for the whole read";
}

TEST_F(SimulatedApplicationTest, ReportsReadsRepeatedWithinAWatch) {
  ASSERT_TRUE(app);
  const Element bold = app->element("bold");
  role(bold);  // before the watch: not counted
  app->watchRepeats();
  role(bold);
  role(bold);
  role(bold);
  name(bold);
  // A read of AXTitle once or of another element once is not a repeat; only the three AXRole reads
  // on bold are reported.
  role(app->element("grid"));
  EXPECT_THAT(app->repeatedReads(), ElementsAre(RepeatedRead{"#bold", "AXRole", 3}));

  app->watchRepeats();
  role(bold);
  // Only the one read made since the new watch counts, so nothing repeats.
  EXPECT_TRUE(app->repeatedReads().empty()) << "a new watch starts afresh";
}

// What is on screen may change after an action, a set, a key or a wait, so a read after one
// begins a new step; the watch reports the most reads of one step.
TEST_F(SimulatedApplicationTest, ReportsRepeatsWithinOneStepOnly) {
  ASSERT_TRUE(app);
  const Element bold = app->element("bold");
  const Element grid = app->element("grid");
  // Each of the four kinds must end a step on its own, so the two reads around it never count as a
  // repeat.
  const std::vector<std::pair<std::string, std::function<void()>>> betweenReads{
      {"action", [&] { performAction(grid, "AXPress"); }},
      {"set", [&] { setFocused(grid); }},
      {"key", [&] { app->receiveKey(4, true); }},
      {"wait", [&] { clock.advance(50ms); }},
  };
  for (const auto& [what, step] : betweenReads) {
    app->watchRepeats();
    role(bold);
    step();
    role(bold);
    EXPECT_TRUE(app->repeatedReads().empty()) << what;
  }

  // The steps hold 2, 3 and 1 AXRole reads, so the report is 3, not the total of 6.
  app->watchRepeats();
  role(bold);
  role(bold);
  clock.advance(50ms);
  role(bold);
  role(bold);
  role(bold);
  clock.advance(50ms);
  role(bold);
  EXPECT_THAT(app->repeatedReads(), ElementsAre(RepeatedRead{"#bold", "AXRole", 3}));
}

TEST_F(SimulatedApplicationTest, MakesEachCallWaitTheConfiguredDelayOnTheClock) {
  ASSERT_TRUE(app);
  role(app->element("bold"));
  // With a zero delay the clock records no sleep at all, not a sleep of zero.
  EXPECT_TRUE(clock.sleeps().empty()) << "no delay, no sleep";

  app->setCallDelay(3ms);
  role(app->element("bold"));
  performAction(app->element("bold"), "AXPress");
  EXPECT_THAT(clock.sleeps(), ElementsAre(3ms, 3ms));
}

TEST_F(SimulatedApplicationTest, FailsEveryCallOnceTheTimeOutHasPassedWhenNotAnswering) {
  ASSERT_TRUE(app);
  // Read while still answering and with no delay, so it is counted but adds no sleep.
  const Element window = *attribute<Element>(app->applicationElement(2s), "AXMainWindow");
  app->setAnswering(false);

  EXPECT_EQ(window.node().copyAttribute("AXRole"),
            (AccessibilityResult<AttributeValue>{AccessibilityError::cannotComplete}));
  EXPECT_EQ(app->element("bold", 200ms).node().perform("AXPress"),
            AccessibilityError::cannotComplete);
  EXPECT_EQ(app->element("bold", 200ms).node().setAttribute("AXFocused", true),
            AccessibilityError::cannotComplete);
  // The window was read through a 2 s application element and keeps its time-out.
  EXPECT_THAT(clock.sleeps(), ElementsAre(2s, 200ms, 200ms));
  // Four calls: the AXMainWindow read plus the three failed ones.
  EXPECT_EQ(app->calls().total(), 4u) << "calls that time out are still calls";
  // A set that fails while not answering leaves the focus where it was, unlike a set that is
  // merely late.
  EXPECT_EQ(app->focusedElement(), "#grid");

  app->setAnswering(true);
  // The same handle works again once answering resumes.
  EXPECT_EQ(role(window), "AXWindow");
}

// A call answered later than the caller's time-out fails once the time-out has passed, as on
// the platform; one answered within it (to the nanosecond) is answered in full.
TEST_F(SimulatedApplicationTest, FailsACallAnsweredLaterThanItsTimeOutOnceThatHasPassed) {
  ASSERT_TRUE(app);
  struct Case {
    std::chrono::milliseconds delay;
    std::chrono::milliseconds timeout;
    bool answered;
  };
  // The wait is the smaller of delay and time-out. For example, 2500 ms late against 2000 ms
  // sleeps 2000 ms and fails, while 2000 against 2000 counts as within and is answered.
  for (const Case& c :
       {Case{1500ms, 2000ms, true}, Case{2000ms, 2000ms, true}, Case{2500ms, 2000ms, false},
        Case{150ms, 200ms, true}, Case{300ms, 200ms, false}}) {
    SCOPED_TRACE(std::to_string(c.delay.count()) + " ms late, " +
                 std::to_string(c.timeout.count()) + " ms time-out");
    app->setCallDelay(c.delay);
    // Without these resets longestWait would still hold 2000 ms from earlier cases when the 150 ms
    // case runs, and the sleeps would include earlier rounds.
    app->resetCalls();
    clock.clearSleeps();
    const Element bold = app->element("bold", c.timeout);
    const std::array attributes{std::string_view("AXRole"), std::string_view("AXTitle")};

    EXPECT_EQ(role(bold), c.answered ? std::optional<std::string>("AXButton") : std::nullopt);
    const auto together = attributeValues(bold, attributes);
    ASSERT_TRUE(together);
    EXPECT_EQ((*together)[1].has_value(), c.answered);
    EXPECT_EQ(bold.node().perform("AXPress") == std::nullopt, c.answered);
    const auto waited = std::min<std::chrono::nanoseconds>(c.delay, c.timeout);
    // Three sleeps, one each for role, the two-attribute read and the press.
    EXPECT_THAT(clock.sleeps(), ElementsAre(waited, waited, waited));
    EXPECT_EQ(app->longestWait(), waited);
  }
}

// With a 300 ms delay and a 200 ms time-out the caller gives up after 200 ms, yet the set still
// lands once the clock reaches the full 300 ms.
TEST_F(SimulatedApplicationTest, MovesTheFocusItWasAskedToMoveTooLate) {
  ASSERT_TRUE(app);
  app->setCallDelay(300ms);
  EXPECT_EQ(app->element("bold", 200ms).node().setAttribute("AXFocused", true),
            AccessibilityError::cannotComplete);
  EXPECT_EQ(app->focusedElement(), "#grid");
  clock.advance(100ms);
  EXPECT_EQ(app->focusedElement(), "#bold");
}

TEST_F(SimulatedApplicationTest, RecordsWhatItReceived) {
  ASSERT_TRUE(app);
  performAction(app->element("bold"), "AXPress");
  children(app->element("group"))[1].node().perform("AXCancel");
  app->element("bold").node().setAttribute("AXFocused", false);
  setFocused(app->element("grid"));
  app->receiveKey(53, true);
  app->receiveKey(53, false);
  // Events name an element by '#name' when it has one, otherwise by role and title. A set to false
  // shows "=false", a set to true shows only the attribute, and keys show their code and
  // direction.
  EXPECT_THAT(app->events(),
              ElementsAre("AXPress #bold", "AXCancel AXButton 'Italic'", "AXFocused=false #bold",
                          "AXFocused #grid", "key 53 down", "key 53 up"));
  app->clearEvents();
  EXPECT_TRUE(app->events().empty());
}

// A clock whose sleeps block until the test lets them go, to catch a thread holding the
// application while it waits.
class GateClock final : public Clock {
 public:
  // A fixed time that never moves, so this clock never ends a wait by advancing.
  std::chrono::system_clock::time_point now() const override { return {}; }
  // Marks that a sleeper has arrived and wakes waitForSleeper before blocking until open() is
  // called.
  void sleep(std::chrono::nanoseconds) override {
    std::unique_lock lock(mutex_);
    sleeping_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  // Never blocks: it only reports whether the signal was already released.
  bool wait(std::binary_semaphore& signal, std::chrono::nanoseconds) override {
    return signal.try_acquire();
  }
  // Blocks the test until some thread has entered sleep.
  void waitForSleeper() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return sleeping_; });
  }
  // open_ stays true, so this releases current sleepers and any later sleep at once.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Set by the first sleep and never cleared.
  bool sleeping_ = false;
  bool open_ = false;
};

TEST(SimulatedApplicationThreads, AnswersReadsWhileALongPressRunsOnAnotherThread) {
  GateClock clock;
  auto app = simulatedOffice(smallWindow, clock);
  ASSERT_TRUE(app);
  // The press blocks inside the gate clock's sleep until the test opens it.
  std::thread press([&] { performAction(app->element("slow"), "AXPress"); });
  clock.waitForSleeper();

  auto read = std::async(std::launch::async, [&] { return role(app->element("bold")); });
  // If the press held the application while it slept, this read would block until the five seconds
  // ran out.
  const bool answered = read.wait_for(5s) == std::future_status::ready;
  // Opened before join whatever the outcome; otherwise the press thread would never finish and
  // join would hang.
  clock.open();
  press.join();
  EXPECT_TRUE(answered) << "the press held the application while it waited";
  EXPECT_EQ(read.get(), "AXButton");
}

}  // namespace
}  // namespace velmora::desktop
