/*
 * Tests the simulated keyboard, mouse, event taps and workspace through a SimulatedDesk, which
 * bundles the input source, a clock, the accessibility permission, the workspace and the main
 * loop. It also lists what each application received. Typing maps characters through a US layout
 * to key codes, wrapping shifted characters in Shift down and up. Taps see events of their mask
 * before the application, newest first, and may swallow or change them. Workspace activations are
 * queued and reach observers only when the main loop runs.
 */
#include "desktop/sim/SimulatedInput.h"

#include <gtest/gtest.h>

#include "desktop/sim/UsLayout.h"
#include "support/SimulatedDesk.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedDesk;

TEST(SimulatedKeyboard, TypesOnAUsLayoutWithShiftWhereNeeded) {
  struct Case {
    std::string typed;
    KeyCode key;
    std::string characters;
    bool shift;
  };
  // Characters that share a key differ only by Shift: 'a'/'A' on key 0, '1'/'!' on key 18, '='/'+'
  // on key 24.
  for (const Case& c :
       {Case{"a", 0, "a", false}, Case{"A", 0, "A", true}, Case{"u", 32, "u", false},
        Case{"1", 18, "1", false}, Case{"!", 18, "!", true}, Case{"7", 26, "7", false},
        Case{"=", 24, "=", false}, Case{"+", 24, "+", true}, Case{" ", 49, " ", false}}) {
    SCOPED_TRACE(c.typed);
    SimulatedDesk desk;
    ASSERT_TRUE(desk.input.type(c.typed));
    const auto received = desk.input.receivedBy(SimulatedDesk::excel);
    // A shifted character comes between Shift going down and up again.
    ASSERT_EQ(received.size(), c.shift ? 3u : 1u);
    // When shifted, entries 0 and 2 are the Shift changes and the key itself is entry 1.
    const InputEvent& key = received[c.shift ? 1 : 0];
    EXPECT_EQ(key.type, EventType::keyDown);
    EXPECT_EQ(key.keyCode, c.key);
    EXPECT_EQ(key.characters, c.characters);
    // Masking with modifier::all ignores flag bits that are not modifiers.
    EXPECT_EQ((key.flags & modifier::all) == modifier::shift, c.shift);
    // Typing releases any Shift it pressed, so no modifier is left held.
    EXPECT_EQ(desk.input.currentModifierFlags(), 0u);
  }
}

TEST(SimulatedKeyboard, TypesNothingWhenACharacterIsNotOnTheLayout) {
  SimulatedDesk desk;
  // The whole string is refused up front: 'a' and 'b' are not delivered even though they come
  // before the unmapped character.
  EXPECT_FALSE(desk.input.type("ab€"));
  EXPECT_TRUE(desk.input.receivedBy(SimulatedDesk::excel).empty());
}

TEST(SimulatedKeyboard, KeysCarryTheModifiersHeldAndIgnoreThemInTheirCharacters) {
  SimulatedDesk desk;
  desk.input.press(Modifier::option);
  desk.input.press(Modifier::option);  // already down: no event
  desk.input.type("7");
  desk.input.press(Modifier::shift);
  desk.input.type("u");
  // press() holds a modifier with no release, so both stay down after typing.
  EXPECT_EQ(desk.input.currentModifierFlags(), modifier::option | modifier::shift);
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel),
            (std::vector<std::string>{"option+7", "shift+option+U"}));
  // Two key events plus one event each for Option and Shift going down; the repeated Option press
  // added none.
  EXPECT_EQ(desk.input.receivedBy(SimulatedDesk::excel).size(), 4u);  // two modifier changes
}

TEST(SimulatedKeyboard, KnowsHowLongAgoEachKindOfEventCame) {
  SimulatedDesk desk;
  // Before any event of a kind the answer is a very large number rather than zero.
  EXPECT_GT(desk.input.secondsSinceLastEvent(EventType::keyDown), 1e9);
  desk.input.type("h");
  desk.clock.advance(3s);
  desk.input.click(MouseButton::right);
  desk.clock.advance(1s);
  // The key went down at 0 s and the click came at 3 s; the clock now reads 4 s, giving 4 and 1
  // seconds.
  EXPECT_DOUBLE_EQ(desk.input.secondsSinceLastEvent(EventType::keyDown), 4.0);
  EXPECT_DOUBLE_EQ(desk.input.secondsSinceLastEvent(EventType::rightMouseDown), 1.0);
  EXPECT_GT(desk.input.secondsSinceLastEvent(EventType::leftMouseDown), 1e9);
}

// A desk with one tap whose callback records what it saw and answers as the test says.
struct TappedDesk : SimulatedDesk {
  // By default the tap sees key-downs and left clicks. Its callback records each type before
  // deferring to answer, so tests can change answer after construction.
  TappedDesk(EventMask mask = maskOf(EventType::keyDown) | maskOf(EventType::leftMouseDown)) {
    tap = input.tapSessionHead(mask, [this](InputEvent& event) {
      seen.push_back(event.type);
      return answer(event);
    });
  }
  // Owned here; dropping it removes the tap.
  std::unique_ptr<EventTap> tap;
  std::vector<EventType> seen;
  // Passes every event on unchanged until a test replaces it.
  std::function<TapAnswer(InputEvent&)> answer = [](InputEvent&) { return TapAnswer::pass; };
};

TEST(SimulatedEventTap, IsRefusedWithoutThePermission) {
  SimulatedDesk desk;
  desk.accessibility.trusted = false;
  EXPECT_EQ(desk.input.tapSessionHead(maskOf(EventType::keyDown),
                                      [](InputEvent&) { return TapAnswer::pass; }),
            nullptr);
  // The refused request leaves no tap installed.
  EXPECT_EQ(desk.input.installedTaps(), 0u);
}

TEST(SimulatedEventTap, SeesItsTypesFirstAndSwallowsOrChangesThem) {
  TappedDesk desk(maskOf(EventType::keyDown));
  desk.answer = [](InputEvent& event) {
    if (event.characters == "x") {
      return TapAnswer::swallow;
    }
    event.flags |= modifier::command;
    return TapAnswer::pass;
  };
  desk.input.type("x");
  desk.input.type("c");
  desk.input.click();
  // The mask holds key-downs only, so the click is never seen. The "x" key is swallowed, and "c"
  // reaches Excel with Command added.
  EXPECT_EQ(desk.seen, (std::vector<EventType>{EventType::keyDown, EventType::keyDown}));
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel),
            (std::vector<std::string>{"command+c", "click"}));
}

TEST(SimulatedEventTap, NewestTapGoesFirst) {
  TappedDesk desk;
  std::vector<EventType> newerSaw;
  // newer must stay alive, since a dropped tap stops receiving events.
  auto newer = desk.input.tapSessionHead(maskOf(EventType::keyDown), [&](InputEvent& event) {
    newerSaw.push_back(event.type);
    return TapAnswer::swallow;
  });
  desk.input.type("a");
  EXPECT_EQ(newerSaw.size(), 1u);
  // The newer tap swallowed the key, so the older tap never saw it and Excel received nothing.
  EXPECT_TRUE(desk.seen.empty());
  EXPECT_TRUE(desk.input.receivedBy(SimulatedDesk::excel).empty());
}

TEST(SimulatedEventTap, SwitchedOffIsToldAndPassedByUntilSwitchedOn) {
  TappedDesk desk;
  desk.answer = [](InputEvent&) { return TapAnswer::swallow; };
  desk.input.switchTapsOff(TapOffReason::userInput);
  desk.input.type("a");
  // The tap is told once that it was switched off, and then "a" passes by untouched despite the
  // swallow answer.
  EXPECT_EQ(desk.seen, std::vector<EventType>{EventType::tapSwitchedOffByUserInput});
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel), std::vector<std::string>{"a"});

  desk.tap->switchOn();
  desk.input.type("b");
  EXPECT_EQ(desk.seen.back(), EventType::keyDown);
  // Switched on again, the tap swallows "b", so Excel still has only "a".
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel), std::vector<std::string>{"a"});
}

TEST(SimulatedEventTap, ASlowCallbackIsSwitchedOffAndItsEventGoesOnUnchanged) {
  TappedDesk desk;
  desk.input.setSlowCallbackLimit(1s);
  desk.answer = [&desk](InputEvent& event) {
    if (event.type == EventType::keyDown) {
      // Taking 1.5 s exceeds the 1 s limit, so the swallow and the added Command are both dropped.
      desk.clock.advance(1500ms);
      event.flags |= modifier::command;
    }
    return TapAnswer::swallow;
  };
  desk.input.type("a");
  EXPECT_EQ(desk.seen,
            (std::vector<EventType>{EventType::keyDown, EventType::tapSwitchedOffByTimeout}));
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel), std::vector<std::string>{"a"});
  desk.input.click();
  // The tap stays off after the timeout, so the click is not seen.
  EXPECT_EQ(desk.seen.size(), 2u);  // still off
}

TEST(SimulatedEventTap, IsGoneOnceInvalidatedOrDropped) {
  TappedDesk desk;
  desk.tap->invalidate();
  // Invalidation is final: switching on afterwards does not bring the tap back.
  desk.tap->switchOn();
  desk.input.type("a");
  EXPECT_TRUE(desk.seen.empty());
  EXPECT_EQ(desk.input.installedTaps(), 0u);

  TappedDesk other;
  // Dropping the owning pointer removes the tap just as invalidation does.
  other.tap.reset();
  other.input.click();
  EXPECT_TRUE(other.seen.empty());
  EXPECT_EQ(other.keysAndClicks(SimulatedDesk::excel), std::vector<std::string>{"click"});
}

TEST(SimulatedWorkspace, TellsActivationsOnTheMainQueue) {
  SimulatedDesk desk;
  std::vector<std::string> told;
  const auto first = desk.workspace.observeActivations(
      [&](const RunningApplication& app) { told.push_back("first " + app.name); });
  const auto second = desk.workspace.observeActivations(
      [&](const RunningApplication& app) { told.push_back("second " + app.name); });

  EXPECT_TRUE(desk.workspace.activate(SimulatedDesk::word));
  EXPECT_EQ(desk.workspace.frontmostApplication()->name, "Word");
  // activate changes the frontmost application at once but only queues the observers' notice.
  EXPECT_TRUE(told.empty());
  desk.mainLoop.runPending();
  EXPECT_EQ(told, (std::vector<std::string>{"first Word", "second Word"}));

  told.clear();
  // Activating the application already in front returns true but queues no notice, so only Safari
  // is told.
  EXPECT_TRUE(desk.workspace.activate(SimulatedDesk::word));  // already in front
  EXPECT_TRUE(desk.workspace.activate(SimulatedDesk::safari));
  // Removal also cancels the notice already queued for first, so only second hears about Safari.
  desk.workspace.removeObservation(first);
  desk.mainLoop.runPending();
  EXPECT_EQ(told, std::vector<std::string>{"second Safari"});

  // An unknown process is refused and the front application stays as it was.
  EXPECT_FALSE(desk.workspace.activate(999));
  EXPECT_EQ(desk.workspace.frontmostApplication()->name, "Safari");
  desk.workspace.removeObservation(second);
  // Removing an observation twice is harmless.
  desk.workspace.removeObservation(second);
  EXPECT_EQ(desk.workspace.observations(), 0u);
}

TEST(SimulatedWorkspace, FindsRunningApplicationsByProcessUntilTheyQuit) {
  SimulatedDesk desk;
  const auto launched = std::chrono::system_clock::time_point{std::chrono::hours(24 * 20000)};
  const RunningApplication excel{201, "com.microsoft.Excel", "Excel", "/Applications/Excel.app",
                                 launched};
  EXPECT_TRUE(desk.workspace.launch(excel));
  // Launching the same process twice is refused.
  EXPECT_FALSE(desk.workspace.launch(excel));
  EXPECT_EQ(desk.workspace.runningApplication(201), excel);
  EXPECT_EQ(desk.workspace.runningApplication(999), std::nullopt);

  EXPECT_TRUE(desk.workspace.activate(201));
  EXPECT_TRUE(desk.workspace.quit(201));
  EXPECT_FALSE(desk.workspace.quit(201));
  EXPECT_EQ(desk.workspace.runningApplication(201), std::nullopt);
  // Quitting the frontmost application leaves none in front, and a quit process can no longer be
  // activated or quit.
  EXPECT_EQ(desk.workspace.frontmostApplication(), std::nullopt);
  EXPECT_FALSE(desk.workspace.activate(201));
}

}  // namespace
}  // namespace velmora::desktop
