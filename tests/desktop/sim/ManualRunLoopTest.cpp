/*
 * Exercises ManualRunLoop, a run loop driven by hand: posted work runs only when runPending turns
 * the loop or while advance moves simulated time, timers fire in due-time order as time advances,
 * and runUntil turns the loop until a condition holds or a time-out passes.
 */
#include "desktop/sim/ManualRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;

TEST(ManualRunLoop, RunsPostedWorkOnlyWhenTurnedIncludingWorkPostedByWork) {
  ManualRunLoop loop;
  std::vector<std::string> ran;
  loop.post([&] {
    ran.push_back("first");
    loop.post([&] { ran.push_back("posted by first"); });
  });
  loop.post([&] { ran.push_back("second"); });
  EXPECT_TRUE(ran.empty());
  // The count is three, not two, because work posted during the turn runs in that same turn,
  // queued behind the work that was already waiting.
  EXPECT_EQ(loop.runPending(), 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(ManualRunLoop, FiresTimersInTimeOrderAsTimeAdvances) {
  ManualRunLoop loop;
  std::vector<std::string> fired;
  loop.after(3s, [&] { fired.push_back("3 s"); });
  loop.after(1s, [&] { fired.push_back("1 s, first made"); });
  loop.after(1s, [&] { fired.push_back("1 s, second made"); });
  loop.after(2s, [&] {
    fired.push_back("2 s");
    loop.after(500ms, [&] { fired.push_back("2.5 s, made by the 2 s timer"); });
    loop.post([&] { fired.push_back("work posted at 2 s"); });
  });
  loop.advance(999ms);
  EXPECT_TRUE(fired.empty());
  // 999 ms plus 2001 ms reaches exactly 3 s, so the 3 s timer fires too; the two 1 s timers fire
  // in the order they were made, and the work posted by the 2 s timer runs before the 2.5 s timer.
  loop.advance(2001ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"1 s, first made", "1 s, second made", "2 s",
                                             "work posted at 2 s", "2.5 s, made by the 2 s timer",
                                             "3 s"}));
  EXPECT_EQ(loop.elapsed(), 3s);
  EXPECT_EQ(loop.activeTimers(), 0u);
}

TEST(ManualRunLoop, RepeatsUntilCancelledEvenFromItsOwnCallback) {
  ManualRunLoop loop;
  std::vector<std::chrono::nanoseconds> firedAt;
  TimerId heartbeat = 0;
  // The callback reads heartbeat by reference, so it sees the id assigned here; cancelling during
  // the third call stops the repeats at 10, 20 and 30 s although a whole hour passes.
  heartbeat = loop.every(10s, [&] {
    firedAt.push_back(loop.elapsed());
    if (firedAt.size() == 3) {
      loop.cancel(heartbeat);
    }
  });
  TimerId never = loop.after(5s, [&] { ADD_FAILURE() << "a cancelled timer fired"; });
  loop.cancel(never);
  loop.cancel(never);  // twice does nothing
  loop.advance(3600s);
  EXPECT_EQ(firedAt, (std::vector<std::chrono::nanoseconds>{10s, 20s, 30s}));
}

TEST(ManualRunLoop, TellsHowFarTheNextTimerIs) {
  ManualRunLoop loop;
  EXPECT_EQ(loop.untilNextTimer(), std::nullopt) << "no timer";
  loop.after(5s, [] {});
  const TimerId heartbeat = loop.every(2s, [] {});
  EXPECT_EQ(loop.untilNextTimer(), 2s);
  loop.advance(1500ms);
  EXPECT_EQ(loop.untilNextTimer(), 500ms);
  loop.advance(500ms);  // the heartbeat fires and comes again in 2 s
  EXPECT_EQ(loop.untilNextTimer(), 2s);
  loop.cancel(heartbeat);
  // Two seconds have passed, so once the heartbeat is gone the 5 s timer is 3 s away.
  EXPECT_EQ(loop.untilNextTimer(), 3s);
  // A negative delay reads back as zero rather than as a negative span.
  loop.after(-1s, [] {});
  EXPECT_EQ(loop.untilNextTimer(), 0s) << "a timer due now";
}

TEST(ManualRunLoop, RunUntilRunsWorkPostedFromOtherThreads) {
  ManualRunLoop loop;
  bool done = false;
  std::thread worker([&] { loop.post([&] { done = true; }); });
  EXPECT_TRUE(loop.runUntil([&] { return done; }));
  worker.join();
  // Nothing is posted this time, so after the 10 ms time-out runUntil gives up and returns false.
  EXPECT_FALSE(loop.runUntil([] { return false; }, 10ms));
}

}  // namespace
}  // namespace velmora::desktop
