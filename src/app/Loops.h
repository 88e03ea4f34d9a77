#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/AsioRunLoop.h"
#include "desktop/CurlHttp.h"
#include "desktop/GlobalQueue.h"
#include "desktop/InlineExecutor.h"
#include "desktop/SerialQueue.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/ManualRunLoop.h"
#include "platform/Clock.h"
#include "platform/Executor.h"

namespace velmora::app {

// The main run loop, the session queue and the clock the program runs on.
class Loops {
 public:
  virtual ~Loops() = default;
  virtual Clock& clock() = 0;
  virtual Executor& main() = 0;
  virtual Timers& mainTimers() = 0;
  virtual Executor& session() = 0;
  // Where the session's presses run while it waits for them.
  virtual Executor& global() = 0;
  // Runs what the last action set off until nothing is left to do now.
  virtual void settle() = 0;
  // Lets the time pass on the main loop (simulated time only; real time passes by itself).
  virtual void passTime(std::chrono::nanoseconds duration) = 0;
  // Work outside the program whose answers come on the main loop, such as the network's: `wait`
  // waits for it, at most the time it is given, and answers whether there was any. In simulated
  // time the program waits for it whenever it settles, so that the answers come at once, as the
  // simulated Office's do; several may be given, and an empty `wait` forgets them all. Real time
  // needs no waiting.
  using OutsideWork = std::function<bool(std::chrono::nanoseconds limit)>;
  virtual void awaitOutsideWork(OutsideWork wait) { (void)wait; }
};

// The requests of a client as outside work: whether any was running, after waiting for them.
inline Loops::OutsideWork requestsOf(desktop::CurlHttp& http) {
  return [&http](std::chrono::nanoseconds limit) {
    if (http.waitUntilIdle(std::chrono::nanoseconds::zero())) {
      return false;
    }
    http.waitUntilIdle(limit);
    return true;
  };
}

// Simulated time: a clock that moves only when told, the main loop turned by hand, and the
// session's work run on the main thread whenever the program settles. The simulated Office
// answers at once and its clock only moves when told, so a session thread would race the keyboard
// (the hand-back after an Escape would look for the menu before Excel had the Escape), and the
// printed run would differ from one run to the next. The order of the work is the same as on the
// serial queue.
class SimulatedTime final : public Loops {
 public:
  SimulatedTime() : clock_(std::chrono::system_clock::now()) {}
  Clock& clock() override { return clock_; }
  Executor& main() override { return mainLoop_; }
  Timers& mainTimers() override { return mainLoop_; }
  Executor& session() override { return sessionQueue_; }
  // Inline, so that a press happens at a known point of the printed run.
  Executor& global() override { return globalQueue_; }
  // Outside work is waited for no longer than the next timer would take to fire, and the time
  // waited passes on the clock: a limit such as the quit's holds though an answer never comes.
  void settle() override {
    do {
      while (sessionQueue_.runPending() + mainLoop_.runPending() > 0) {
      }
      // An answer that came before its work was seen to end is already waiting on the loop.
    } while (waitedForOutsideWork() || mainLoop_.runPending() > 0);
  }
  void passTime(std::chrono::nanoseconds duration) override {
    mainLoop_.advance(duration);
    settle();
  }
  void awaitOutsideWork(OutsideWork wait) override {
    if (wait) {
      outsideWork_.push_back(std::move(wait));
    } else {
      outsideWork_.clear();
    }
  }

 private:
  // Waits for all the outside work until the next timer falls due (with none, at most
  // `longestWait`) and lets the time waited pass on the main loop; whether there was any.
  bool waitedForOutsideWork() {
    using std::chrono::steady_clock;
    const steady_clock::time_point start = steady_clock::now();
    const steady_clock::time_point deadline =
        start + mainLoop_.untilNextTimer().value_or(longestWait);
    bool waited = false;
    for (const auto& wait : outsideWork_) {
      waited = wait(std::max(std::chrono::nanoseconds(deadline - steady_clock::now()),
                             std::chrono::nanoseconds::zero())) ||
               waited;
    }
    if (waited) {
      mainLoop_.advance(steady_clock::now() - start);
    }
    return waited;
  }

  static constexpr std::chrono::nanoseconds longestWait = std::chrono::minutes(2);
  std::vector<OutsideWork> outsideWork_;
  desktop::ManualClock clock_;
  desktop::ManualRunLoop mainLoop_{&clock_};
  desktop::ManualRunLoop sessionQueue_;
  desktop::InlineExecutor globalQueue_;
};

// Real time: the real main loop, the serial session queue "velmora.session" on a thread of its
// own, and the machine's clock.
class RealTime final : public Loops {
 public:
  Clock& clock() override { return clock_; }
  Executor& main() override { return mainLoop_; }
  Timers& mainTimers() override { return mainLoop_; }
  Executor& session() override { return sessionQueue_; }
  // A pool: a press that a modal dialog holds does not hold up the session or the next press.
  Executor& global() override { return globalQueue_; }
  void settle() override {}
  void passTime(std::chrono::nanoseconds) override {}

  desktop::AsioRunLoop& loop() { return mainLoop_; }
  desktop::SerialQueue& sessionQueue() { return sessionQueue_; }

 private:
  desktop::SystemClock clock_;
  desktop::AsioRunLoop mainLoop_;
  desktop::GlobalQueue globalQueue_;  // outlives the session queue, which posts to it
  desktop::SerialQueue sessionQueue_{"velmora.session"};
};

}  // namespace velmora::app
