#include <gtest/gtest.h>

#include <coroutine>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Task.h"

namespace velmora {
namespace {

// What a task waits for: it goes on when the test says so.
class Awaited {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) noexcept { waiting_ = waiting; }
  void await_resume() const noexcept {}
  void arrive() { std::exchange(waiting_, {}).resume(); }

 private:
  std::coroutine_handle<> waiting_;
};

// Writes its name into the log as it goes.
class Logged {
 public:
  Logged(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Logged() { log_.push_back(name_ + " gone"); }
  Logged(const Logged&) = delete;
  Logged& operator=(const Logged&) = delete;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// The shape of a question that waits for its answer inside the task that asked it.
Task<int> inner(std::vector<std::string>& log, Awaited* awaited) {
  Logged question(log, "inner");
  if (awaited != nullptr) {
    co_await *awaited;
  }
  co_return 7;
}

Task<void> outer(std::vector<std::string>& log, Awaited* awaited) {
  Logged asking(log, "outer");
  Task<int> answering = inner(log, awaited);
  const int answer = co_await std::move(answering);
  log.push_back("answered " + std::to_string(answer));
}

// Two tasks started, each waiting for its own arrival, and their log.
class OwnedTasksTest : public ::testing::Test {
 protected:
  void startTwo() {
    tasks->spawn(outer(log, &first));
    tasks->spawn(outer(log, &second));
  }

  std::vector<std::string> log;
  Awaited first;
  Awaited second;
  std::optional<OwnedTasks> tasks{std::in_place};
};

TEST_F(OwnedTasksTest, ATaskThatNeverWaitsRunsAtOnceAndIsFreed) {
  tasks->spawn(outer(log, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"inner gone", "answered 7", "outer gone"}));
  EXPECT_EQ(tasks->waiting(), 0u);
}

TEST_F(OwnedTasksTest, AWaitingTaskEndsWhenItsAwaitedArrivesAndIsFreed) {
  startTwo();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(tasks->waiting(), 2u);
  second.arrive();
  EXPECT_EQ(log, (std::vector<std::string>{"inner gone", "answered 7", "outer gone"}));
  EXPECT_EQ(tasks->waiting(), 1u);
  first.arrive();
  EXPECT_EQ(tasks->waiting(), 0u);
}

// The owner goes first: what the waiting task holds goes, innermost first, and the rest of it is
// never run.
TEST_F(OwnedTasksTest, TasksStillWaitingGoWithTheirOwnerWithoutRunningTheRest) {
  startTwo();
  first.arrive();
  log.clear();
  tasks.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"inner gone", "outer gone"}));
}

}  // namespace
}  // namespace velmora
