#include "desktop/GlobalQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <semaphore>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// A press held by a modal dialog must not hold up the press that closes the dialog.
TEST(GlobalQueue, RunsTheNextWorkWhileEarlierWorkBlocks) {
  std::binary_semaphore released(0);
  std::promise<bool> firstEnded;
  std::promise<void> secondRan;
  {
    desktop::GlobalQueue queue(2);
    queue.post([&] { firstEnded.set_value(released.try_acquire_for(10s)); });
    queue.post([&] {
      secondRan.set_value();
      released.release();
    });
    EXPECT_EQ(secondRan.get_future().wait_for(10s), std::future_status::ready);
  }
  EXPECT_TRUE(firstEnded.get_future().get()) << "the first was let go by the second";
}

TEST(GlobalQueue, WaitsForPostedWorkWhenDestroyed) {
  int ran = 0;
  {
    desktop::GlobalQueue queue(1);
    for (int i = 0; i < 10; ++i) {
      queue.post([&] { ++ran; });
    }
  }
  EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace velmora
