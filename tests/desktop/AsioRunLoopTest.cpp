/*
 * Checks a run loop that runs posted work and timers on the thread that calls run until something
 * calls stop. Work may be posted from another thread, timers fire in order of their times, and a
 * repeating timer keeps firing until it is cancelled. A stop made before run ends only the next
 * run.
 */
#include "desktop/AsioRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;

TEST(AsioRunLoop, RunsWorkPostedFromAnyThreadOnTheThreadThatRunsIt) {
  AsioRunLoop loop;
  std::vector<std::thread::id> ranOn;
  std::thread other([&] {
    loop.post([&] { ranOn.push_back(std::this_thread::get_id()); });
    loop.post([&] {
      ranOn.push_back(std::this_thread::get_id());
      loop.stop();
    });
  });
  // run blocks this thread until the second posted job calls stop, so both jobs must record this
  // thread's id and not the poster's.
  loop.run();
  other.join();
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(AsioRunLoop, FiresTimersByTheirTimesAndRepeatsUntilCancelled) {
  AsioRunLoop loop;
  std::vector<std::string> fired;
  int beats = 0;
  // This timer is due first at 1 ms but is cancelled before run, so it must never fire. The 10 ms
  // timer is added after the 30 ms one and still fires first.
  TimerId cancelled = loop.after(1ms, [&] { fired.push_back("cancelled"); });
  loop.cancel(cancelled);
  TimerId heartbeat = loop.every(2ms, [&] {
    if (++beats == 3) {
      loop.cancel(heartbeat);
    }
  });
  loop.after(30ms, [&] {
    fired.push_back("30 ms");
    loop.stop();
  });
  loop.after(10ms, [&] { fired.push_back("10 ms"); });
  loop.run();
  EXPECT_EQ(fired, (std::vector<std::string>{"10 ms", "30 ms"}));
  EXPECT_EQ(beats, 3);
}

TEST(AsioRunLoop, AStopBeforeRunningEndsTheNextRunAtOnceAndALaterRunRunsAgain) {
  AsioRunLoop loop;
  // The pending stop is used up by the run that follows, so the second run goes on until the
  // posted job stops it.
  loop.stop();
  loop.run();
  bool ran = false;
  loop.post([&] {
    ran = true;
    loop.stop();
  });
  loop.run();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace velmora::desktop
