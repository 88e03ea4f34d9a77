/*
 * Tests OptionWatch, which polls the keyboard state on a repeating main-loop timer and calls onTap
 * when option goes down and up with nothing else pressed or clicked in between. WatchedDesk drives
 * a simulated desktop through short text actions, and time moves only on "wait". The parameterised
 * cases therefore show which presses a poll can see, and each counts the logged taps after a final
 * wait. The timer tests check three things: the watch observes the workspace once, its 50ms timer
 * exists only while an Office application is in front, and stop removes both.
 */
#include "engine/OptionWatch.h"

#include <gtest/gtest.h>

#include "support/SimulatedDesk.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using desktop::Modifier;
using testing::SimulatedDesk;

// The desktop with a watcher that logs each tap it sees. Time moves only when the test waits.
struct WatchedDesk : SimulatedDesk {
  WatchedDesk() {
    // Each tap becomes a "tap" entry in the log, which the tests count.
    watch.onTap = [this] { log.add("tap"); };
  }

  // Accepted actions are "<modifier> down" or "<modifier> up" for option, shift or command, plus
  // "type TEXT", "click", "wait MS", "front APP", "start" and "stop"; anything else fails the
  // test.
  void act(const std::string& action) {
    static const std::map<std::string, Modifier> modifiers{
        {"option", Modifier::option}, {"shift", Modifier::shift}, {"command", Modifier::command}};
    // The verb is the text before the first space, and rest is everything after it. With no space,
    // rest is empty, so a bare "option" matches neither branch and fails.
    const auto space = action.find(' ');
    const std::string verb = action.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : action.substr(space + 1);
    if (modifiers.contains(verb) && rest == "down") {
      input.press(modifiers.at(verb));
    } else if (modifiers.contains(verb) && rest == "up") {
      input.release(modifiers.at(verb));
    } else if (verb == "type") {
      // An ASSERT inside this void helper ends only the helper, not the calling test, but it still
      // marks the test failed.
      ASSERT_TRUE(input.type(rest));
    } else if (action == "click") {
      input.click();
    } else if (verb == "wait") {
      // Advancing the loop by the given milliseconds is the only way polls get a chance to run.
      mainLoop.advance(std::chrono::milliseconds(std::stoi(rest)));
    } else if (verb == "front") {
      workspace.activate(pidOf(rest));
      // Pending loop work runs right after activation, so the change of front application is
      // handled before the next action.
      mainLoop.runPending();
    } else if (action == "stop") {
      watch.stop();
    } else if (action == "start") {
      watch.start();
    } else {
      FAIL() << "unknown action " << action;
    }
  }

  // Declared after the base class, whose workspace, mainLoop, input and uptime are therefore
  // already built when the watch is constructed.
  OptionWatch watch{workspace, mainLoop, input, uptime};
};

struct WatchCase {
  std::string name;
  std::vector<std::string> actions;  // after start() with Excel in front; "wait MS" polls
  // Expected number of "tap" entries in the log after all actions.
  int taps;
};

void PrintTo(const WatchCase& c, std::ostream* out) {
  *out << c.name;
}

class OptionWatchTaps : public ::testing::TestWithParam<WatchCase> {};

TEST_P(OptionWatchTaps, AreSeenOnlyWhenOptionCameUpWithNothingPressedMeanwhile) {
  WatchedDesk desk;
  desk.watch.start();
  for (const std::string& action : GetParam().actions) {
    desk.act(action);
  }
  // The closing wait lets polls run after the last release, so a tap finished in the final action
  // still gets counted.
  desk.act("wait 200");
  const auto& events = desk.log.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "tap"), GetParam().taps);
}

// PressBetweenTwoPolls gives no tap because the press and release both fall before the first 50ms
// poll. ShiftReleasedFirst gives one because a later poll sees option held alone. Switching away
// from Excel drops a half-seen tap even after coming back.
INSTANTIATE_TEST_SUITE_P(
    Polling, OptionWatchTaps,
    ::testing::Values(
        WatchCase{"OptionHeldTwoSeconds", {"option down", "wait 2000", "option up"}, 1},
        WatchCase{"TwoTaps",
                  {"option down", "wait 100", "option up", "wait 100", "option down", "wait 100",
                   "option up"},
                  2},
        WatchCase{"LetterTypedWhileHeld",
                  {"option down", "wait 100", "type h", "wait 100", "option up"},
                  0},
        WatchCase{"ClickWhileHeld", {"option down", "wait 100", "click", "option up"}, 0},
        WatchCase{"ShiftAndOptionReleasedBeforeThePoll",
                  {"option down", "shift down", "wait 100", "option up", "shift up"},
                  0},
        WatchCase{"ShiftReleasedFirstThenOptionAfterAPoll",
                  {"option down", "shift down", "wait 100", "shift up", "wait 100", "option up"},
                  1},
        WatchCase{
            "CommandWithOption",
            {"option down", "wait 100", "command down", "wait 100", "command up", "option up"},
            0},
        WatchCase{"PressBetweenTwoPolls", {"wait 10", "option down", "wait 20", "option up"}, 0},
        WatchCase{"StoppedWhileHeld", {"option down", "wait 100", "stop", "option up"}, 0},
        WatchCase{"InSafari", {"front Safari", "option down", "wait 100", "option up"}, 0},
        WatchCase{"LeavingExcelForgetsTheHalfSeenTap",
                  {"option down", "wait 100", "front Safari", "front Excel", "option up"},
                  0},
        WatchCase{"BackInExcel",
                  {"front Safari", "front Word", "option down", "wait 100", "option up"},
                  1}),
    [](const auto& param) { return param.param.name; });

TEST(OptionWatchTimer, RunsOnlyWhileAnOfficeApplicationIsInFront) {
  WatchedDesk desk;
  // Safari is in front when the watch starts, so there is no timer yet. A second start adds no
  // second workspace observation.
  desk.act("front Safari");
  desk.act("start");
  desk.act("start");
  EXPECT_EQ(desk.workspace.observations(), 1u);
  EXPECT_EQ(desk.mainLoop.activeTimers(), 0u);

  for (const char* front : {"Excel", "PowerPoint"}) {
    // Bringing Excel or PowerPoint to the front leaves exactly one repeating 50ms timer, even when
    // one Office application follows another.
    desk.act(std::string("front ") + front);
    EXPECT_EQ(desk.mainLoop.repeatingIntervals(), std::vector<std::chrono::nanoseconds>{50ms})
        << front;
  }
  // A start while the timer already runs adds no second timer.
  desk.act("start");
  EXPECT_EQ(desk.mainLoop.activeTimers(), 1u);

  desk.act("front Safari");
  EXPECT_EQ(desk.mainLoop.activeTimers(), 0u);

  desk.act("front Word");
  // Stopping with Word in front removes both the observation and the timer. Excel coming to the
  // front afterwards does not restart it.
  desk.act("stop");
  EXPECT_EQ(desk.workspace.observations(), 0u);
  EXPECT_EQ(desk.mainLoop.activeTimers(), 0u);
  desk.act("front Excel");
  EXPECT_EQ(desk.mainLoop.activeTimers(), 0u);
}

// A start after start and stop must work like the first one: one timer and one tap.
TEST(OptionWatchTimer, StartsAgainAfterAStop) {
  WatchedDesk desk;
  desk.act("start");
  desk.act("stop");
  desk.act("start");
  for (const char* action : {"option down", "wait 100", "option up", "wait 100"}) {
    desk.act(action);
  }
  EXPECT_EQ(desk.log.events(), std::vector<std::string>{"tap"});
  EXPECT_EQ(desk.mainLoop.activeTimers(), 1u);
}

}  // namespace
}  // namespace velmora
