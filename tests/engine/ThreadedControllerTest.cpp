// The controller on the threads the application runs it on: the tap's callback on the main
// thread, the session on its serial queue, presses on a global thread, and real time. Keys reach
// the controller while the session is still busy with the ones before them.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ThreadedDesk.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ThreadedDesk;
using testing::ThreadedDeskOptions;
using Texts = std::vector<std::string>;

const std::string firstLevel = "H N P M A R W JI U L F E V I O T D Y 1 2 Q ZS";

bool holds(const Texts& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// Everything is typed before the session has built the first level; the keys after the one that
// completes the sequence go on to Excel, in the order typed.
TEST(ThreadedController, KeysTypedFasterThanTheSessionRunTheSequenceAndTheRestReachExcel) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    ThreadedDesk desk;
    desk.tapOption();
    desk.type("HUS12");
    desk.settle();

    EXPECT_EQ(desk.office().events(),
              (Texts{"AXShowMenu #Auto-sum", "AXPress #Sum", "key 18 down", "key 19 down"}));
    EXPECT_EQ(desk.office().typed(), "12");
    EXPECT_EQ(desk.log.front(), "started");
    EXPECT_EQ(desk.log.back(), "hide");
    EXPECT_TRUE(holds(desk.log, "ran com.microsoft.Excel"));
    EXPECT_FALSE(desk.controller().isActive());
  }
}

// Escape waits on the session queue behind the tab that is still being lettered, then steps back
// from it to the first level; nothing reaches Excel but the press of the tab.
TEST(ThreadedController, EscapeWhileATabsLevelBuildsStepsBackToTheFirstLevel) {
  ThreadedDesk desk;
  desk.tapOption();
  desk.settle();
  ASSERT_EQ(desk.badgesShown(), firstLevel);
  desk.office().setCallDelay(300us);  // the Insert tab takes a while to letter

  desk.type("N");
  desk.escape();
  desk.settle();

  EXPECT_EQ(desk.badgesShown(), firstLevel);
  EXPECT_TRUE(desk.controller().isActive());
  EXPECT_EQ(desk.office().events(), Texts{"AXPress #Insert tab"});
  EXPECT_EQ(desk.office().typed(), "");
  desk.type("M");  // the first level takes keys again
  desk.settle();
  EXPECT_EQ(desk.office().events().back(), "AXPress #Formulas tab");
}

// Escape typed while the first level is still being read ends the sequence once it is shown, as
// Escape on the first level does; the Escape itself stays with Velmora.
TEST(ThreadedController, EscapeWhileTheFirstLevelBuildsEndsTheSequence) {
  ThreadedDesk desk;
  desk.office().setCallDelay(300us);
  desk.tapOption();
  desk.escape();
  desk.settle();

  EXPECT_EQ(desk.log,
            (Texts{"started", "count tap", "show " + firstLevel, "hide", "count abandoned"}));
  EXPECT_FALSE(desk.controller().isActive());
  EXPECT_TRUE(desk.office().events().empty());
}

// The tap and the keys after it return at once while the session waits for an Excel that does
// not answer; once the session gives up, the sequence ends and the held key reaches Excel. When
// Excel answers again, the next tap letters its window.
TEST(ThreadedController, ATapWhileExcelDoesNotAnswerHoldsUpNothingButTheSession) {
  ThreadedDeskOptions options;
  options.officeHurry = 20;  // each of Excel's 2 s time-outs passes in 0.1 s
  ThreadedDesk desk(options);
  desk.office().setAnswering(false);

  const auto started = std::chrono::steady_clock::now();
  desk.tapOption();
  desk.type("x");
  const auto handed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(desk.office().typed(), "") << "x waits behind the tap's session work";
  desk.settle();
  const auto settled = std::chrono::steady_clock::now() - started;

  EXPECT_LT(handed * 4, settled) << "the keyboard did not wait for Excel";
  EXPECT_EQ(desk.log, (Texts{"started", "count tap", "hide", "count abandoned"}));
  EXPECT_EQ(desk.office().typed(), "x");
  EXPECT_FALSE(desk.controller().isActive());

  desk.office().setAnswering(true);
  desk.log.clear();
  desk.tapOption();
  desk.settle();
  EXPECT_EQ(desk.log, (Texts{"started", "count tap", "show " + firstLevel}));
}

// In real time too, a dialog in front that answers later than the session's time-out is not
// seen: its calls fail once the time-out has passed, and the ribbon is lettered instead.
TEST(ThreadedController, ADialogAnsweringPastTheTimeOutIsNotSeen) {
  ThreadedDeskOptions options;
  options.window.dialogInFront = "Format Cells";
  options.slowElements = {{"dialog in front", 2.5}};
  options.officeHurry = 100;  // each of Excel's 2 s time-outs passes in 20 ms
  ThreadedDesk desk(options);
  desk.tapOption();
  desk.settle();

  EXPECT_EQ(desk.badgesShown(), firstLevel);
  EXPECT_LE(desk.office().longestWait(), 2s) << "a call waited past its time-out";
}

}  // namespace
}  // namespace velmora
