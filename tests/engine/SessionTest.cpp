/*
 * Tests Session's state machine on hand-built levels whose hints write to an EventLog when run or
 * closed. Each expectation is therefore the exact text reported: "run X", "close X", "show
 * <badges> |<typed>", "complete", "beep", "abandoned". A table-driven suite starts a session on
 * the level tree below and feeds it keys, Escape (back) and cancel, then compares the whole log
 * after the first show. Separate tests cover cancel's remembered application, restarting, badge
 * merging, the switches for letters on disabled controls, when the session claims keys, and
 * passing a key on to the application.
 */
#include "engine/Session.h"

#include <gtest/gtest.h>

#include "support/SessionHarness.h"

namespace velmora {
namespace {

using testing::EventLog;
using testing::hintAt;
using testing::levelOf;
using testing::SessionHarness;

// A small ribbon of hand-made levels:
//   first level: H (Home tab), N (opens a dialog), Q (a command), ZA and ZB on one control,
//                E (a tab with nothing lettered)
//   Home: U (menu with S), FP and FO (commands), G1 and G2 (folded groups); unseen keys AB, AC,
//         AD, XY and K
//   G1 holds AB and AC; G2 holds AD; the dialog holds O and C.
Level autoSumMenu(EventLog& log) {
  // Each hintAt takes the log, the keys and an x,y place, optionally followed by the level it
  // opens.
  return levelOf(log, "autosum", {hintAt(log, "S", 0, 80)});
}

Level groupOne(EventLog& log) {
  return levelOf(log, "G1", {hintAt(log, "AB", 0, 90), hintAt(log, "AC", 30, 90)});
}

Level groupTwo(EventLog& log) {
  return levelOf(log, "G2", {hintAt(log, "AD", 60, 90)});
}

// The final list holds keys not shown as hints. AB and AC are in G1 and AD is in G2. XY and K are
// in no group, so typing them makes the session open every group and then beep.
Level homeLevel(EventLog& log) {
  return levelOf(log, "home",
                 {hintAt(log, "U", 0, 50, [&log] { return autoSumMenu(log); }),
                  hintAt(log, "FP", 30, 50), hintAt(log, "FO", 60, 50),
                  hintAt(
                      log, "G1", 90, 50, [&log] { return groupOne(log); }, true),
                  hintAt(
                      log, "G2", 120, 50, [&log] { return groupTwo(log); }, true)},
                 {"AB", "AC", "AD", "XY", "K"});
}

Level dialog(EventLog& log) {
  // The final true makes this a dialog's level. Running N therefore reports complete before the
  // dialog's letters are shown.
  return levelOf(log, "dialog", {hintAt(log, "O", 0, 200), hintAt(log, "C", 30, 200)}, {}, true);
}

Level firstLevel(EventLog& log) {
  return levelOf(log, "first",
                 {hintAt(log, "H", 0, 0, [&log] { return homeLevel(log); }),
                  hintAt(log, "N", 30, 0, [&log] { return dialog(log); }), hintAt(log, "Q", 60, 0),
                  hintAt(log, "ZA", 90, 0), hintAt(log, "ZB", 90, 0),
                  hintAt(log, "E", 120, 0, [&log] { return levelOf(log, "empty", {}); })});
}

// Badges are "keys@x,y" in hint order. Hints at one place are merged to their common prefix.
const std::string firstBadges = "H@0,0 N@30,0 Q@60,0 Z@90,0 E@120,0";
const std::string homeBadges = "U@0,50 FP@30,50 FO@60,50 G1@90,50 G2@120,50";

struct SequenceCase {
  std::string name;
  std::vector<std::string> actions;  // keys, or "esc", "cancel", "cancel closing menus"
  std::vector<std::string> events;   // what the session reported after the first level
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SessionSequence, ReportsWhatATableOfKeysDoes) {
  SessionHarness harness;
  Session& session = *harness.session;
  session.firstLevelForTesting = [&](const Ribbon&) { return firstLevel(harness.log); };
  session.start(42, OfficeApp::excel);
  // The first show is asserted and then taken, so each case's events start after it.
  ASSERT_EQ(harness.log.take(), std::vector<std::string>{"show " + firstBadges + " |"});

  // Any action not named here is passed to type() as key text.
  for (const std::string& action : GetParam().actions) {
    if (action == "esc") {
      session.back();
    } else if (action == "cancel") {
      session.cancel(false);
    } else if (action == "cancel closing menus") {
      session.cancel(true);
    } else {
      session.type(action);
    }
  }
  EXPECT_EQ(harness.log.events(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, SessionSequence,
    ::testing::Values(
        SequenceCase{"TabOpensItsLevel", {"H"}, {"run H", "show " + homeBadges + " |"}},
        SequenceCase{"CommandWithoutLevelCompletes", {"Q"}, {"run Q", "complete", "show |"}},
        SequenceCase{"MenuThenItemCompletes",
                     {"H", "U", "S"},
                     {"run H", "show " + homeBadges + " |", "run U", "show S@0,80 |", "run S",
                      "complete", "show |"}},
        SequenceCase{"PrefixNarrowsWithoutRunning",
                     {"H", "F"},
                     {"run H", "show " + homeBadges + " |", "show " + homeBadges + " |F"}},
        SequenceCase{
            "TwoHintsOnOneControlShareABadge",
            {"Z", "B"},
            {"show H@0,0 N@30,0 Q@60,0 Z@90,0 E@120,0 |Z", "run ZB", "complete", "show |"}},
        SequenceCase{"ChordStandsForHomeAutoSumSum",
                     {"="},
                     {"run H", "show " + homeBadges + " |", "run U", "show S@0,80 |", "run S",
                      "complete", "show |"}},
        SequenceCase{"ChordAfterATabIsAnOrdinaryKey",
                     {"H", "="},
                     {"run H", "show " + homeBadges + " |", "beep"}},
        SequenceCase{"ChordAfterTypedLettersIsAnOrdinaryKey",
                     {"Z", "="},
                     {"show H@0,0 N@30,0 Q@60,0 Z@90,0 E@120,0 |Z", "beep"}},
        SequenceCase{"DialogCompletesThenShowsItsLetters",
                     {"N"},
                     {"run N", "complete", "show O@0,200 C@30,200 |"}},
        SequenceCase{"ChordOnADialogIsAnOrdinaryKey",
                     {"N", "="},
                     {"run N", "complete", "show O@0,200 C@30,200 |", "beep"}},
        SequenceCase{"EscapeClearsTypedLetters",
                     {"Z", "esc"},
                     {"show H@0,0 N@30,0 Q@60,0 Z@90,0 E@120,0 |Z", "show " + firstBadges + " |"}},
        SequenceCase{
            "EscapeStepsBackAndClosesTheLevel",
            {"H", "U", "esc", "esc"},
            {"run H", "show " + homeBadges + " |", "run U", "show S@0,80 |", "close autosum",
             "show " + homeBadges + " |", "close home", "show " + firstBadges + " |"}},
        SequenceCase{"EscapeOnTheFirstLevelEndsAndCancelAbandons",
                     {"esc", "cancel"},
                     {"close first", "show |", "abandoned"}},
        SequenceCase{"EscapeOnADialogClosesItWithoutAbandoning",
                     {"N", "esc", "cancel"},
                     {"run N", "complete", "show O@0,200 C@30,200 |", "close dialog", "show |"}},
        SequenceCase{
            "KeyInTwoFoldedGroupsWaitsSilently",
            {"H", "A"},
            {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2", "close G2"}},
        SequenceCase{"NextKeyOpensTheOneGroupAndReplaysBoth",
                     {"H", "A", "B"},
                     {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2",
                      "close G2", "run G1", "close G1", "run G1", "show AB@0,90 AC@30,90 |",
                      "show AB@0,90 AC@30,90 |A", "run AB", "complete", "show |"}},
        SequenceCase{"KeyInOneGroupOpensIt",
                     {"H", "A", "D"},
                     {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2",
                      "close G2", "run G1", "close G1", "run G2", "close G2", "run G2",
                      "show AD@60,90 |", "show AD@60,90 |A", "run AD", "complete", "show |"}},
        SequenceCase{"EscapeWithOnlyMissedLettersStepsBack",
                     {"H", "A", "esc"},
                     {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2",
                      "close G2", "close home", "show " + firstBadges + " |"}},
        SequenceCase{
            "UnmatchedKeyBeeps", {"H", "J"}, {"run H", "show " + homeBadges + " |", "beep"}},
        SequenceCase{"UnseenKeyLooksIntoEveryGroupThenBeeps",
                     {"H", "K"},
                     {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2",
                      "close G2", "beep"}},
        SequenceCase{
            "MissedLettersCollectTheNextKey",
            {"H", "X", "Y", "U"},
            // X begins the unseen XY: kept in missed, so Y makes "XY" (no group
            // holds it: a beep, and dropped) and U is matched afresh.
            {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2", "close G2",
             "beep", "run G1", "close G1", "run G2", "close G2", "beep", "run U", "show S@0,80 |"}},
        SequenceCase{"MissedLettersHideTheShownHints",
                     {"H", "X", "U"},
                     {"run H", "show " + homeBadges + " |", "run G1", "close G1", "run G2",
                      "close G2", "beep", "beep"}},
        SequenceCase{"KeyOnALevelWithoutHintsDoesNothing", {"E", "Q"}, {"run E", "show |"}},
        SequenceCase{"SecondTapClosesMenusInnermostFirst",
                     {"H", "U", "cancel closing menus"},
                     {"run H", "show " + homeBadges + " |", "run U", "show S@0,80 |",
                      "close autosum", "close home", "close first", "abandoned"}},
        SequenceCase{"SecondTapLeavesADialogOpen",
                     {"N", "cancel closing menus"},
                     {"run N", "complete", "show O@0,200 C@30,200 |"}},
        SequenceCase{"KeyAfterTheEndIsIgnored", {"Q", "H"}, {"run Q", "complete", "show |"}}),
    [](const auto& param) { return param.param.name; });

TEST(SessionCancel, WithoutClosingMenusRemembersTheApplicationAndAbandonsOnce) {
  SessionHarness harness;
  Session& session = *harness.session;
  session.firstLevelForTesting = [&](const Ribbon&) { return firstLevel(harness.log); };
  session.start(42, OfficeApp::word);
  session.type("H");
  harness.log.take();

  // The second cancel adds no second abandoned entry.
  session.cancel(false);
  session.cancel(false);

  EXPECT_TRUE(session.leftOpenIn.has_value());
  EXPECT_TRUE(session.levels().empty());
  EXPECT_EQ(harness.log.events(), std::vector<std::string>{"abandoned"});
}

// The first sequence is cancelled so that leftOpenIn is set before the restart.
TEST(SessionStart, ClearsWhatTheLastSequenceLeftOpenAndStoresTheApplication) {
  SessionHarness harness;
  Session& session = *harness.session;
  session.firstLevelForTesting = [&](const Ribbon&) { return firstLevel(harness.log); };
  session.start(42, OfficeApp::excel);
  session.cancel(false);
  ASSERT_TRUE(session.leftOpenIn.has_value());

  // Restarting clears leftOpenIn and stores the new pid and application.
  session.start(7, OfficeApp::powerPoint);

  EXPECT_FALSE(session.leftOpenIn.has_value());
  EXPECT_EQ(session.pid(), 7);
  EXPECT_EQ(session.office(), OfficeApp::powerPoint);
  EXPECT_TRUE(session.isUnfinished());
}

TEST(SessionBadges, MergeHintsAtOnePlaceByTheirCommonPrefix) {
  SessionHarness harness;
  EventLog& log = harness.log;
  // FN, FO and FS at 0,0 merge to F. EID and EK at 40,0 merge to E. The 1 at 80,0 stands alone.
  const std::vector<Hint> hints{hintAt(log, "FN", 0, 0),   hintAt(log, "FO", 0, 0),
                                hintAt(log, "EID", 40, 0), hintAt(log, "FS", 0, 0),
                                hintAt(log, "EK", 40, 0),  hintAt(log, "1", 80, 0)};
  const auto badges = harness.session->shown(hints);
  EXPECT_EQ(testing::describeBadges(badges, ""), "show F@0,0 E@40,0 1@80,0 |");
  // Badges are display-only: activating one opens nothing, and none is marked as a folded group.
  for (const Hint& badge : badges) {
    EXPECT_FALSE(badge.activate().has_value());
    EXPECT_FALSE(badge.opensGroup);
  }
  EXPECT_TRUE(log.events().empty()) << "making badges runs no hint";
}

TEST(SessionBadges, PlacesWhoseKeysShareNothingGetNoBadge) {
  SessionHarness harness;
  EventLog& log = harness.log;
  // Two hints at one place with no common prefix produce no badge at all.
  const auto badges = harness.session->shown({hintAt(log, "A", 0, 0), hintAt(log, "B", 0, 0)});
  EXPECT_TRUE(badges.empty());
}

struct DisabledLettersCase {
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
  bool expected;
};

TEST(LettersOnDisabledControls, TurnsOnOnlyForTheExactSwitches) {
  // Only the value "1" in the environment turns the switch on, and only the exact argument
  // --letters-on-disabled, in any position. The argument wins over an environment value of "0".
  const std::vector<DisabledLettersCase> cases{
      {{}, {}, false},
      {{{"VELMORA_LETTERS_ON_DISABLED", "1"}}, {}, true},
      {{{"VELMORA_LETTERS_ON_DISABLED", "true"}}, {}, false},
      {{{"VELMORA_LETTERS_ON_DISABLED", ""}}, {}, false},
      {{}, {"velmora", "--letters-on-disabled"}, true},
      {{}, {"--letters-on-disabled=1"}, false},
      {{{"VELMORA_LETTERS_ON_DISABLED", "0"}}, {"--letters-on-disabled"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lettersOnDisabledControls(c.environment, c.arguments), c.expected)
        << ::testing::PrintToString(c.environment) << ::testing::PrintToString(c.arguments);
  }
  // A harness built with these arguments sets showDisabledControls on its session.
  SessionHarness harness(ProcessInfo{{}, {"velmora", "--letters-on-disabled"}});
  EXPECT_TRUE(harness.session->showDisabledControls);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Which keys are the sequence's: every key while letters are shown (missed letters too), none
// once the sequence has completed, was cancelled or showed nothing.
struct TakesKeysCase {
  std::string name;
  // Actions follow the same rules as in the SessionSequence table above.
  std::vector<std::string> actions;  // keys, or "esc", "cancel"
  bool takesKeys;
};

void PrintTo(const TakesKeysCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionTakesKeys : public ::testing::TestWithParam<TakesKeysCase> {};

TEST_P(SessionTakesKeys, OnlyWhileItShowsLetters) {
  SessionHarness harness;
  Session& session = *harness.session;
  session.firstLevelForTesting = [&](const Ribbon&) { return firstLevel(harness.log); };
  // The session is started on the same level tree as the SessionSequence table above.
  session.start(42, OfficeApp::excel);
  for (const std::string& action : GetParam().actions) {
    if (action == "esc") {
      session.back();
    } else if (action == "cancel") {
      session.cancel(false);
    } else {
      session.type(action);
    }
  }
  EXPECT_EQ(session.takesKeys(), GetParam().takesKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Session, SessionTakesKeys,
    ::testing::Values(TakesKeysCase{"FirstLevel", {}, true},
                      TakesKeysCase{"LettersTyped", {"Z"}, true},
                      TakesKeysCase{"LettersWaitingAsMissed", {"H", "X"}, true},
                      TakesKeysCase{"AfterAnUnmatchedKey", {"X"}, true},
                      TakesKeysCase{"DialogAfterCompletion", {"N"}, true},
                      TakesKeysCase{"Completed", {"Q"}, false},
                      TakesKeysCase{"LevelWithNothingLettered", {"E"}, false},
                      TakesKeysCase{"EscapedPastTheFirstLevel", {"esc"}, false},
                      TakesKeysCase{"Cancelled", {"H", "cancel"}, false}),
    [](const auto& param) { return param.param.name; });

TEST(SessionPassOn, PostsTheKeyEventToTheSequencesApplication) {
  SessionHarness harness;
  Session& session = *harness.session;
  session.firstLevelForTesting = [&](const Ribbon&) { return firstLevel(harness.log); };
  session.start(42, OfficeApp::excel);
  harness.log.take();

  // The event is reported as passed to pid 42, the application given to start, with its text "1".
  session.passOn(InputEvent{EventType::keyDown, 0, 18, "1"});

  EXPECT_EQ(harness.log.take(), std::vector<std::string>{"pass on 1 to 42"});
}

}  // namespace
}  // namespace velmora
