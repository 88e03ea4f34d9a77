/*
 * Tests the Controller on a simulated desktop: users' scripts are written as short strings, and
 * both the resulting log and the keys that reached the front application are compared with
 * expected lists. ControllerDesk connects the controller's services to recorders that all write to
 * one EventLog, and it replaces the session's first level with a fixed H / U / S tree built by
 * firstLevel. The session queue and the main loop run only when settle is called, so a test
 * decides exactly when queued work happens. Parametrised cases build a fresh desk each, and
 * TypeAheadDesk records the order in which keys reached Excel. The standalone tests cover
 * permission, the tap's mask, check time-outs, activations, the Control-key setting and
 * sequenceKey.
 */
#include "engine/Controller.h"

#include <gtest/gtest.h>

#include "desktop/InlineExecutor.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/UsLayout.h"
#include "engine/ControlKeys.h"
#include "support/SessionHarness.h"
#include "support/SimulatedDesk.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using desktop::ManualRunLoop;
using desktop::Modifier;
using testing::describeBadges;
using testing::EventLog;
using testing::FakeOffice;
using testing::hintAt;
using testing::levelOf;
using testing::SimulatedDesk;

// Logs each show as describeBadges text, e.g. "show H@0,0 Q@30,0 |", and each hide as "hide".
class RecordingOverlay final : public BadgeOverlay {
 public:
  explicit RecordingOverlay(EventLog& log) : log_(log) {}
  void show(const std::vector<Hint>& hints, std::string_view typed) override {
    log_.add(describeBadges(hints, std::string(typed)));
  }
  void hide() override { log_.add("hide"); }

 private:
  EventLog& log_;
};

// One log line per usage event; the times are ignored. A tap made without permission gets its own
// wording.
class RecordingUsage final : public UsageCounting {
 public:
  explicit RecordingUsage(EventLog& log) : log_(log) {}
  void tappedOption(bool permissionOn, Time) override {
    log_.add(permissionOn ? "count tap" : "count tap without permission");
  }
  void usedSequence(OfficeApp app, Time) override {
    log_.add("count sequence in " + std::string(bundleIdentifier(app)));
  }
  void abandonedSequence(Time) override { log_.add("count abandoned"); }
  void usedControlKey(Time) override { log_.add("count control key"); }

 private:
  EventLog& log_;
};

// The first level of every sequence: H opens the Home tab, whose U opens a menu (in the Office
// window too) holding S; Q is a command.
Level firstLevel(EventLog& log, FakeOffice& office) {
  // Building this level opens the fake Office menu as a side effect, so once U runs, Excel really
  // has a menu open for the Escape tests to close.
  auto menu = [&log, &office] {
    office.openMenu();
    return std::optional<Level>(levelOf(log, "menu", {hintAt(log, "S", 0, 80)}));
  };
  // Captures menu by value, so every time H opens Home a new menu level is built. B, Q and S have
  // no next level; as the cases show, typing Q completes the sequence.
  auto home = [&log, menu] {
    return std::optional<Level>(
        levelOf(log, "home", {hintAt(log, "U", 0, 50, menu), hintAt(log, "B", 30, 50)}));
  };
  // The hint coordinates here are the ones firstBadges, homeBadges and menuBadges expect.
  return levelOf(log, "first", {hintAt(log, "H", 0, 0, home), hintAt(log, "Q", 30, 0)});
}

const std::string firstBadges = "show H@0,0 Q@30,0 |";
const std::string homeBadges = "show U@0,50 B@30,50 |";
const std::string menuBadges = "show S@0,80 |";
// The texts onNothingStarted reports, with the "notice: " prefix the desk adds.
const std::string notInOffice = "notice: ⌥ works in Excel, Word and PowerPoint";
const std::string lettersOff = "notice: Letters on the ribbon are switched off";

// The desktop with a listening controller whose callbacks, overlay and counts write to the log.
// The session queue and the main loop run only when the test settles them.
struct ControllerDesk : SimulatedDesk {
  ControllerDesk()
      : controller(ControllerServices{input, workspace, accessibility, defaults, clock, mainLoop,
                                      sessionQueue, overlay, usage},
                   SessionServices{accessibility, keys, clock, beep, globalQueue, workspace,
                                   localizations},
                   {}) {
    controller.onSequenceStarted = [this] { log.add("started"); };
    controller.onSequenceRan = [this](OfficeApp app) {
      log.add("ran " + std::string(bundleIdentifier(app)));
    };
    controller.onNothingStarted = [this](const std::string& why) { log.add("notice: " + why); };
    // Every session is given this tree bound to Excel's fake, whichever Ribbon it is passed.
    controller.session().firstLevelForTesting = [this](const Ribbon&) {
      return firstLevel(log, accessibility.office(excel));
    };
    // Excel closes an open menu a little after an Escape reaches it.
    input.onDelivered = [this](ProcessId pid, const InputEvent& event) {
      // Only key-downs delivered to Excel with code 53 count; key-ups and other processes are
      // ignored. The close waits escapeClosesMenuAfter, which a case can change before acting.
      if (pid == excel && event.type == EventType::keyDown && event.keyCode == 53) {
        accessibility.office(excel).closeMenuAfter(escapeClosesMenuAfter);
      }
    };
  }

  // Runs the session queue and the main loop until neither has work.
  void settle() {
    // Work on one queue can post to the other, so it repeats until a whole pass runs nothing. It
    // would never end if the work kept reposting itself.
    while (sessionQueue.runPending() + mainLoop.runPending() > 0) {
    }
  }

  // One step of a user's script, then everything it set off.
  void act(const std::string& action) {
    // The verb is the text before the first space and rest the text after it. Some actions match
    // the whole string exactly; modifiers need "down" or "up".
    static const std::map<std::string, Modifier> modifiers{{"option", Modifier::option},
                                                           {"shift", Modifier::shift},
                                                           {"control", Modifier::control},
                                                           {"command", Modifier::command}};
    const auto space = action.find(' ');
    const std::string verb = action.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : action.substr(space + 1);
    if (action == "tap") {
      input.press(Modifier::option);
      input.release(Modifier::option);
    } else if (modifiers.contains(verb) && rest == "down") {
      input.press(modifiers.at(verb));
    } else if (modifiers.contains(verb) && rest == "up") {
      input.release(modifiers.at(verb));
    } else if (verb == "type") {
      ASSERT_TRUE(input.type(rest));
    } else if (action == "esc") {
      input.pressKey(desktop::keyCode::escape);
    } else if (action == "click") {
      input.click();
    } else if (action == "right click") {
      input.click(desktop::MouseButton::right);
    } else if (action == "wait 5s") {
      // Only a five-second wait is understood; any other "wait" falls through to the
      // unknown-action failure.
      mainLoop.advance(5s);
    } else if (verb == "front") {
      workspace.activate(pidOf(rest));
    } else if (action == "letters off") {
      controller.isOn = false;
    } else if (action == "setting off") {
      defaults.set(ControlKeys::settingKey, PropertyValue{false});
    } else if (action == "excel hangs") {
      accessibility.office(excel).answers = false;
    } else if (action == "text focus") {
      accessibility.office(excel).focus = FakeOffice::Focus::textField;
    } else if (action == "system switches tap off") {
      input.switchTapsOff(desktop::TapOffReason::timeout);
    } else if (action == "user input switches tap off") {
      input.switchTapsOff(desktop::TapOffReason::userInput);
    } else {
      // An unrecognised action fails the test, so a typo in a case cannot pass unnoticed.
      FAIL() << "unknown action " << action;
    }
    // Each step's effects complete before the next step starts. TypeAheadDesk's typeQuickly skips
    // this in order to queue keys up.
    settle();
  }

  ManualRunLoop sessionQueue;
  desktop::MemoryDefaults defaults;
  RecordingOverlay overlay{log};
  RecordingUsage usage{log};
  testing::LoggingKeys keys{log};
  testing::LoggingBeep beep{log};
  desktop::InlineExecutor globalQueue;
  // 120 ms by default; a value of 2 s keeps the menu open past the Escape's checks.
  std::chrono::nanoseconds escapeClosesMenuAfter = 120ms;
  Controller controller;
};

struct TapCase {
  std::string name;
  std::vector<std::string> actions;
  // Every log line, in order, from the moment listening began.
  std::vector<std::string> log;
  // The keys and clicks that reached the application in front at the end.
  std::vector<std::string> received;
};

void PrintTo(const TapCase& c, std::ostream* out) {
  *out << c.name;
}

class ControllerKeys : public ::testing::TestWithParam<TapCase> {};

// The received keys are read from whichever application is frontmost at the end, so after "front
// Safari" it is Safari's keys that are compared.
TEST_P(ControllerKeys, TurnTheUsersKeysIntoSequences) {
  ControllerDesk desk;
  ASSERT_TRUE(desk.controller.startListening());
  for (const std::string& action : GetParam().actions) {
    desk.act(action);
  }
  EXPECT_EQ(desk.log.events(), GetParam().log);
  EXPECT_EQ(desk.keysAndClicks(desk.workspace.frontmostApplication()->pid), GetParam().received);
}

// What a tap in Excel logs: the start, the counted tap and the first level's badges.
const std::vector<std::string> started{"started", "count tap", firstBadges};
const std::vector<std::string> nothing{};

// a is taken by value so the result can be extended in place without changing the caller's
// vectors.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Safari and letters-off explain themselves only once. Only letters-off counts each tap. Releasing
// Option while Shift is still held is not a tap at all.
INSTANTIATE_TEST_SUITE_P(
    OptionTaps, ControllerKeys,
    ::testing::Values(
        TapCase{"TapInExcelStarts", {"tap"}, started, {}},
        TapCase{"TapHeldFiveSecondsStarts", {"option down", "wait 5s", "option up"}, started, {}},
        TapCase{"ShiftReleasedBeforeOptionIsATap",
                {"option down", "shift down", "shift up", "option up"},
                started,
                {}},
        TapCase{"OptionReleasedBeforeShiftIsNoTap",
                {"option down", "shift down", "option up", "shift up"},
                nothing,
                {}},
        TapCase{"TapInSafariGivesItsReasonOnceAndCountsNothing",
                {"front Safari", "tap", "tap"},
                {notInOffice},
                {}},
        TapCase{"TapWithLettersOffIsCountedAndExplainedOnce",
                {"front Word", "letters off", "tap", "tap"},
                {lettersOff, "count tap", "count tap"},
                {}},
        TapCase{"SecondTapClosesTheMenus",
                {"tap", "type h", "tap"},
                started + std::vector<std::string>{"run H", homeBadges, "hide", "close home",
                                                   "close first", "count tap", "count abandoned"},
                {}},
        TapCase{
            "TapAfterTheSystemSwitchedTheTapOff", {"system switches tap off", "tap"}, started, {}},
        TapCase{"TapAfterUserInputSwitchedTheTapOff",
                {"user input switches tap off", "tap"},
                started,
                {}}),
    [](const auto& param) { return param.param.name; });

// "=" runs H, U and S one after another and completes. Letters that pass reach Excel with their
// modifiers, e.g. "shift+option+H". An Excel that does not answer still lets Option+H start.
INSTANTIATE_TEST_SUITE_P(
    OptionWithAKey, ControllerKeys,
    ::testing::Values(
        TapCase{"LetterStartsWithThatLetter",
                {"option down", "type h", "option up"},
                {"started", "run H", firstBadges, homeBadges},
                {}},
        TapCase{"LetterInATextFieldPasses",
                {"text focus", "option down", "type h", "option up"},
                nothing,
                {"option+h"}},
        TapCase{"DigitPasses", {"option down", "type 7", "option up"}, nothing, {"option+7"}},
        TapCase{"EqualsStartsTheChord",
                {"option down", "type =", "option up"},
                {"started", "run H", "run U", "run S", firstBadges, homeBadges, menuBadges,
                 "count sequence in com.microsoft.Excel", "ran com.microsoft.Excel", "hide"},
                {}},
        TapCase{"LetterInSafariPasses",
                {"front Safari", "option down", "type h", "option up"},
                nothing,
                {"option+h"}},
        TapCase{"LetterWithLettersOffPasses",
                {"letters off", "option down", "type h", "option up"},
                nothing,
                {"option+h"}},
        TapCase{"LetterWithShiftAlsoHeldPasses",
                {"option down", "shift down", "type h", "option up", "shift up"},
                nothing,
                {"shift+option+H"}},
        TapCase{"LetterInAnUnansweringExcelStarts",
                {"excel hangs", "option down", "type h", "option up"},
                {"started", "run H", firstBadges, homeBadges},
                {}}),
    [](const auto& param) { return param.param.name; });

// Any key that is not a sequence key, and any click, passes to Excel and ends the sequence as
// abandoned. After Q completes a sequence, the next "h" goes to Excel.
INSTANTIATE_TEST_SUITE_P(
    DuringASequence, ControllerKeys,
    ::testing::Values(
        TapCase{"EscapeStepsBack",
                {"tap", "type h", "esc"},
                started + std::vector<std::string>{"run H", homeBadges, "close home", firstBadges},
                {}},
        TapCase{"EscapeOnTheFirstLevelEnds",
                {"tap", "esc"},
                started + std::vector<std::string>{"close first", "hide", "count abandoned"},
                {}},
        TapCase{"CommandCPassesAndStops",
                {"tap", "command down", "type c", "command up"},
                started + std::vector<std::string>{"hide", "count abandoned"},
                {"command+c"}},
        TapCase{"ExclamationMarkPassesAndStops",
                {"tap", "type !"},
                started + std::vector<std::string>{"hide", "count abandoned"},
                {"shift+!"}},
        TapCase{"ClickPassesAndStops",
                {"tap", "click"},
                started + std::vector<std::string>{"hide", "count abandoned"},
                {"click"}},
        TapCase{"RightClickPassesAndStops",
                {"tap", "right click"},
                started + std::vector<std::string>{"hide", "count abandoned"},
                {"right click"}},
        TapCase{"ActivationStopsWithoutClosingMenus",
                {"tap", "type h", "front Word"},
                started + std::vector<std::string>{"run H", homeBadges, "hide", "count abandoned"},
                {}},
        TapCase{"CompletedSequenceCountsOnce",
                {"tap", "type q", "type h"},
                started + std::vector<std::string>{"run Q", "count sequence in com.microsoft.Excel",
                                                   "ran com.microsoft.Excel", "hide"},
                {"h"}}),
    [](const auto& param) { return param.param.name; });

// Only Control+U in Excel, with the setting on, no Shift and no text focus, becomes command+u and
// is counted; every other case passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    ControlU, ControllerKeys,
    ::testing::Values(TapCase{"InExcelBecomesCommandU",
                              {"control down", "type u", "control up"},
                              {"count control key"},
                              {"command+u"}},
                      TapCase{"WithTheSettingOffPasses",
                              {"setting off", "control down", "type u", "control up"},
                              nothing,
                              {"control+u"}},
                      TapCase{"InWordPasses",
                              {"front Word", "control down", "type u", "control up"},
                              nothing,
                              {"control+u"}},
                      TapCase{"WithShiftPasses",
                              {"control down", "shift down", "type u", "shift up", "control up"},
                              nothing,
                              {"shift+control+U"}},
                      TapCase{"InATextFieldPasses",
                              {"text focus", "control down", "type u", "control up"},
                              nothing,
                              {"control+u"}},
                      TapCase{"OtherLettersPass",
                              {"control down", "type b", "control up"},
                              nothing,
                              {"control+b"}}),
    [](const auto& param) { return param.param.name; });

// Escape after a sequence that ended without closing its menus: the Escape reaches Excel, which
// closes its menu after a while; the keyboard goes back to the document once the menu is gone
// and no dialog is open.
struct HandBackCase {
  std::string name;
  std::vector<std::string> before;  // actions after the sequence ended and before the Escape
  // How long after the Escape the fake Excel closes its menu.
  std::chrono::nanoseconds menuCloses;
  // Set on the fake just before the Escape, whatever the earlier actions did.
  bool dialogOpens;
  std::vector<std::string> log;
  // Whether the session still records a menu left open once the Escape has been handled.
  bool leftOpenKept;
  // How many 50 ms sleeps the menu checks took.
  int menuChecksThatWaited;
};

void PrintTo(const HandBackCase& c, std::ostream* out) {
  *out << c.name;
}

class EscapeAfterASequence : public ::testing::TestWithParam<HandBackCase> {};

TEST_P(EscapeAfterASequence, GivesTheKeyboardBackOnceTheMenuHasClosed) {
  const HandBackCase& c = GetParam();
  ControllerDesk desk;
  ASSERT_TRUE(desk.controller.startListening());
  desk.escapeClosesMenuAfter = c.menuCloses;
  // U opens the fake menu, and the click ends the sequence with that menu still open.
  for (const char* action : {"tap", "type h", "type u", "click"}) {
    desk.act(action);
  }
  for (const std::string& action : c.before) {
    desk.act(action);
  }
  desk.accessibility.office(SimulatedDesk::excel).dialogOpen = c.dialogOpens;
  desk.log.take();
  // Cleared so that only the Escape's own sleeps are counted.
  desk.clock.clearSleeps();

  desk.act("esc");

  EXPECT_EQ(desk.log.events(), c.log);
  EXPECT_EQ(desk.controller.session().leftOpenIn.has_value(), c.leftOpenKept);
  const auto sleeps = desk.clock.sleeps();
  // With a close after 120 ms, three 50 ms checks (150 ms) find it gone; with 2 s, ten checks (500
  // ms) give up. In Safari or with the letters off there is no checking at all.
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 50ms), c.menuChecksThatWaited);
  // The Escape itself always reaches the front application.
  EXPECT_EQ(desk.keysAndClicks(desk.workspace.frontmostApplication()->pid).back(), "esc");
}

INSTANTIATE_TEST_SUITE_P(
    HandBack, EscapeAfterASequence,
    ::testing::Values(
        HandBackCase{"MenuClosesSoon", {}, 120ms, false, {"Excel: focus document"}, false, 3},
        HandBackCase{"MenuStaysOpen", {}, 2s, false, {}, true, 10},
        HandBackCase{"DialogTookItsPlace", {}, 120ms, true, {}, true, 3},
        HandBackCase{"InSafari", {"front Safari"}, 120ms, false, {}, true, 0},
        HandBackCase{"WithLettersOff", {"letters off"}, 120ms, false, {}, true, 0}),
    [](const auto& param) { return param.param.name; });

TEST(ControllerEscape, SecondEscapeGivesTheKeyboardBackWhenTheFirstLeftTheMenuOpen) {
  ControllerDesk desk;
  ASSERT_TRUE(desk.controller.startListening());
  // The first Escape's ten checks give up while the menu is still open, so leftOpenIn survives for
  // the second Escape to act on.
  desk.escapeClosesMenuAfter = 2s;
  for (const char* action : {"tap", "type h", "type u", "click", "esc"}) {
    desk.act(action);
  }
  desk.log.take();
  desk.clock.advance(2s);  // the menu has gone meanwhile

  desk.act("esc");

  EXPECT_EQ(desk.log.events(), std::vector<std::string>{"Excel: focus document"});
  EXPECT_FALSE(desk.controller.session().leftOpenIn.has_value());
}

// The click comes before settle, so the session queue never builds any badges; "hide" is logged
// before the counts.
TEST(ControllerStop, ASequenceStoppedBeforeTheSessionAnswersShowsNothing) {
  ControllerDesk desk;
  ASSERT_TRUE(desk.controller.startListening());
  desk.input.press(Modifier::option);
  desk.input.release(Modifier::option);
  desk.input.click();
  desk.settle();

  EXPECT_EQ(desk.log.events(),
            (std::vector<std::string>{"started", "hide", "count tap", "count abandoned"}));
  EXPECT_FALSE(desk.controller.isActive());
}

// Without permission nothing is logged. Stopping ends a running sequence as abandoned and removes
// the tap, after which keys reach Excel untouched.
TEST(ControllerListening, NeedsThePermissionAndStopsForGood) {
  ControllerDesk desk;
  desk.accessibility.trusted = false;
  EXPECT_FALSE(desk.controller.startListening());
  EXPECT_FALSE(desk.controller.isListening());
  desk.act("tap");
  EXPECT_TRUE(desk.log.events().empty());

  desk.accessibility.trusted = true;
  ASSERT_TRUE(desk.controller.startListening());
  desk.act("tap");
  desk.act("type h");
  desk.log.take();
  desk.controller.stopListening();
  desk.settle();

  EXPECT_EQ(desk.log.take(), (std::vector<std::string>{"hide", "count abandoned"}));
  EXPECT_FALSE(desk.controller.isListening());
  EXPECT_EQ(desk.input.installedTaps(), 0u);
  desk.act("tap");
  desk.act("esc");
  EXPECT_TRUE(desk.log.events().empty());
  EXPECT_EQ(desk.keysAndClicks(SimulatedDesk::excel).back(), "esc");
}

TEST(ControllerListening, TapsKeysMouseButtonsAndModifiersOnly) {
  // Returns no tap, so startListening fails, but the mask the controller asked for is recorded.
  struct RecordingTaps final : EventTaps {
    std::unique_ptr<EventTap> tapSessionHead(EventMask wanted, TapCallback) override {
      mask = wanted;
      return nullptr;
    }
    EventMask mask = 0;
  } taps;
  ControllerDesk desk;
  Controller controller(
      ControllerServices{taps, desk.workspace, desk.accessibility, desk.defaults, desk.clock,
                         desk.mainLoop, desk.sessionQueue, desk.overlay, desk.usage},
      SessionServices{desk.accessibility, desk.keys, desk.clock, desk.beep, desk.globalQueue,
                      desk.workspace, desk.localizations},
      {});
  EXPECT_FALSE(controller.startListening());
  EXPECT_EQ(taps.mask, 0x140Au);
}

// Time-outs are in seconds: the first two checks, made before any session work, use 0.2, and every
// later call uses 2.0.
TEST(ControllerChecks, AskWhereTheKeyboardIsWithAShortTimeOut) {
  ControllerDesk desk;
  ASSERT_TRUE(desk.controller.startListening());
  for (const char* action : {"control down", "type u", "control up", "option down", "type h"}) {
    desk.act(action);
  }
  const auto& timeouts = desk.accessibility.timeouts;
  ASSERT_GE(timeouts.size(), 2u);
  EXPECT_DOUBLE_EQ(timeouts[0], 0.2);  // Control+U
  EXPECT_DOUBLE_EQ(timeouts[1], 0.2);  // Option+H, before the session starts
  EXPECT_TRUE(std::all_of(timeouts.begin() + 2, timeouts.end(), [](double t) { return t == 2.0; }));
}

// Every activation ends a running sequence; an Office application coming to the front also has
// its names read on the session queue, unless the letters are off.
TEST(ControllerActivations, ReadNamesOfOfficeApplicationsOnTheSessionQueue) {
  // queued is how many tasks the activation posts on the session queue.
  struct Case {
    std::string front;
    bool lettersOn;
    std::size_t queued;
  };
  for (const Case& c : {Case{"Word", true, 1}, Case{"PowerPoint", true, 1}, Case{"Safari", true, 0},
                        Case{"Word", false, 0}}) {
    SCOPED_TRACE(c.front + (c.lettersOn ? " with letters on" : " with letters off"));
    ControllerDesk desk;
    desk.controller.isOn = c.lettersOn;
    const auto before = desk.sessionQueue.posted();
    desk.act("front " + c.front);
    EXPECT_EQ(desk.sessionQueue.posted() - before, c.queued);
  }
}

// Only a stored boolean false turns the keys off; a missing value, a number or text leaves them
// on.
TEST(ControlKeysSetting, IsOnUnlessItHoldsFalse) {
  struct Case {
    std::string name;
    std::optional<PropertyValue> stored;
    bool on;
  };
  for (const Case& c : {Case{"absent", std::nullopt, true}, Case{"true", PropertyValue{true}, true},
                        Case{"false", PropertyValue{false}, false},
                        Case{"a number", PropertyValue{std::int64_t{0}}, true},
                        Case{"a text", PropertyValue{std::string("NO")}, true}}) {
    SCOPED_TRACE(c.name);
    desktop::MemoryDefaults defaults;
    if (c.stored) {
      defaults.set(ControlKeys::settingKey, *c.stored);
    }
    EXPECT_EQ(ControlKeys::areAsOnWindows(defaults), c.on);
  }
}

// A single character whose upper case is still a single character, such as é becoming É, is
// accepted. ß is rejected because it upper-cases to two letters. A letter followed by a combining
// accent counts as one.
TEST(SequenceKey, IsOneUnicodeLetterOrNumberUpperCasedOrEquals) {
  struct Case {
    std::string characters;
    std::optional<std::string> key;
  };
  for (const Case& c :
       {Case{"h", "H"}, Case{"H", "H"}, Case{"7", "7"}, Case{"=", "="}, Case{"é", "É"},
        Case{"ж", "Ж"}, Case{"ß", std::nullopt},  // "SS"
        Case{"٣", "٣"}, Case{"e\u0301", "E\u0301"}, Case{"!", std::nullopt},
        Case{"+", std::nullopt}, Case{"\x1b", std::nullopt}, Case{" ", std::nullopt},
        Case{"", std::nullopt}, Case{"ab", std::nullopt}, Case{"€", std::nullopt}}) {
    SCOPED_TRACE(c.characters);
    EXPECT_EQ(sequenceKey(InputEvent{EventType::keyDown, 0, 0, c.characters}), c.key);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Keys typed faster than the session answers. What reached Excel lands in the log in the order it
// arrived: "Excel got K" for a key that passed the tap, "pass on K to 101" for one the session
// handed on.
struct TypeAheadDesk : ControllerDesk {
  // Replaces ControllerDesk's handler, so an Escape no longer closes the fake's menu. Each test
  // starts at the first level of a running sequence, with the log cleared.
  TypeAheadDesk() {
    input.onDelivered = [this](ProcessId pid, const InputEvent& event) {
      if (pid == excel && event.type == EventType::keyDown) {
        log.add("Excel got " + desktop::describe(event));
      }
    };
    EXPECT_TRUE(controller.startListening());
    act("tap");
    log.take();
  }
  // Keeps only the lines that record a key reaching Excel, in their original order.
  std::vector<std::string> arrived() const {
    std::vector<std::string> out;
    for (const std::string& event : log.events()) {
      if (event.starts_with("Excel got ") || event.starts_with("pass on ")) {
        out.push_back(event);
      }
    }
    return out;
  }
  // No settle, so the keys pile up ahead of the queued session work.
  void typeQuickly(const std::string& text) { ASSERT_TRUE(input.type(text)); }
};

// H, U and S complete the sequence; 1 and 2, typed in the same burst, are passed on after "run S".
// 3, typed after the stop, goes straight to Excel.
TEST(ControllerTypeAhead, KeysAfterTheCompletingKeyReachExcelInOrder) {
  TypeAheadDesk desk;
  desk.typeQuickly("hus12");  // all five arrive before the session queue has run
  desk.settle();
  desk.act("type 3");

  EXPECT_EQ(desk.arrived(),
            (std::vector<std::string>{"pass on 1 to 101", "pass on 2 to 101", "Excel got 3"}));
  const auto& events = desk.log.events();
  EXPECT_LT(std::find(events.begin(), events.end(), "run S"),
            std::find(events.begin(), events.end(), "pass on 1 to 101"));
  EXPECT_FALSE(desk.controller.isActive());
}

// Keys typed after the stop still queue behind "1", so their order is kept.
TEST(ControllerTypeAhead, AKeyTypedAfterTheStopWaitsBehindTheKeysStillQueued) {
  TypeAheadDesk desk;
  desk.typeQuickly("hus");
  desk.sessionQueue.runPending();  // the sequence completes; the controller has not heard yet
  desk.typeQuickly("1");
  desk.mainLoop.runPending();  // now it stops, with "1" still on the session queue
  ASSERT_FALSE(desk.controller.isActive());
  desk.typeQuickly("2");
  desk.input.press(Modifier::command);
  desk.typeQuickly("s");
  desk.input.release(Modifier::command);
  desk.settle();
  desk.act("type 3");

  EXPECT_EQ(desk.arrived(), (std::vector<std::string>{"pass on 1 to 101", "pass on 2 to 101",
                                                      "pass on command+s to 101", "Excel got 3"}));
}

// The click ends the sequence after H; the q typed behind it is passed on and never run.
TEST(ControllerTypeAhead, KeysAfterAClickReachExcelAfterTheKeysTheSequenceUsed) {
  TypeAheadDesk desk;
  desk.typeQuickly("h");
  desk.input.click();
  desk.typeQuickly("q");
  desk.settle();

  const auto& events = desk.log.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "run H"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "run Q"), events.end());
  EXPECT_EQ(desk.arrived(), std::vector<std::string>{"pass on q to 101"});
}

// First burst: the Escape steps back from the menu to Home, and S on Home runs nothing, so nothing
// is passed on. Second burst: U and S complete the sequence, and the Escape after the end is
// passed on.
TEST(ControllerTypeAhead, EscapeAfterTheEndReachesExcelAndKeysOfTheSequenceStaySwallowed) {
  TypeAheadDesk desk;
  desk.typeQuickly("hu");
  desk.input.pressKey(desktop::keyCode::escape);
  desk.typeQuickly("s");
  desk.settle();
  EXPECT_TRUE(desk.arrived().empty()) << "Escape stepped back and S ran nothing on Home";

  desk.typeQuickly("us");
  desk.input.pressKey(desktop::keyCode::escape);
  desk.settle();
  EXPECT_EQ(desk.arrived(), (std::vector<std::string>{"pass on esc to 101"}));
}

}  // namespace
}  // namespace velmora
