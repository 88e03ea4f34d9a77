/*
 * Assembles a listening controller over a simulated application window built from a JSON fixture,
 * with fakes that write what the controller shows, counts and announces into the desk's log. The
 * application's own clock shortens its sleeps and waits by the hurry factor, while the controller
 * and session keep the real clock. Input the simulator delivers to the application is forwarded to
 * it, so it reacts to clicks and keys. settle() alternates draining the session queue and running
 * the main loop, and the destructor stops listening and empties both queues before the controller
 * is freed.
 */
#include "support/ThreadedDesk.h"

#include <nlohmann/json.hpp>

#include "desktop/sim/ApplicationFixture.h"
#include "engine/BadgeOverlay.h"
#include "engine/ExcelNames.h"
#include "engine/UsageCounting.h"
#include "support/SlowElement.h"

namespace velmora::testing {

class ThreadedDesk::HurriedClock final : public Clock {
 public:
  explicit HurriedClock(int hurry) : hurry_(hurry) {}
  std::chrono::system_clock::time_point now() const override { return clock_.now(); }
  // Only durations are divided: with a hurry of 10, a 2 s sleep takes 0.2 s of real time, while
  // now() still reads the real clock.
  void sleep(std::chrono::nanoseconds duration) override { clock_.sleep(duration / hurry_); }
  bool wait(std::binary_semaphore& signal, std::chrono::nanoseconds timeout) override {
    return clock_.wait(signal, timeout / hurry_);
  }

 private:
  desktop::SystemClock clock_;
  int hurry_;
};

class ThreadedDesk::LoggingOverlay final : public BadgeOverlay {
 public:
  explicit LoggingOverlay(ThreadedDesk& desk) : desk_(desk) {}
  void show(const std::vector<Hint>& hints, std::string_view typed) override {
    std::string keys;
    // Frames are rebuilt on each call, so they always belong to the hints of the latest show.
    frames.clear();
    for (const Hint& hint : hints) {
      // Keys are joined by single spaces in hint order: hints "a" and "sd" give "a sd", and typed
      // text "s" adds " |s" to the logged line.
      keys += (keys.empty() ? "" : " ") + hint.keys;
      frames.push_back(hint.frame);
    }
    shown = keys;
    desk_.log.push_back("show " + keys + (typed.empty() ? "" : " |" + std::string(typed)));
  }
  // Hiding clears both records, which is why badgesShown() gives "" once hidden.
  void hide() override {
    shown.clear();
    frames.clear();
    desk_.log.push_back("hide");
  }
  std::string shown;
  std::vector<Rect> frames;

 private:
  ThreadedDesk& desk_;
};

class ThreadedDesk::LoggingUsage final : public UsageCounting {
 public:
  explicit LoggingUsage(std::vector<std::string>& log) : log_(log) {}
  void tappedOption(bool, Time) override { log_.push_back("count tap"); }
  void usedSequence(OfficeApp app, Time) override {
    log_.push_back("count sequence in " + std::string(bundleIdentifier(app)));
  }
  void abandonedSequence(Time) override { log_.push_back("count abandoned"); }
  void usedControlKey(Time) override { log_.push_back("count control key"); }

 private:
  std::vector<std::string>& log_;
};

ThreadedDesk::ThreadedDesk(ThreadedDeskOptions options)
    : officeClock_(std::make_unique<HurriedClock>(options.officeHurry)),
      overlay_(std::make_unique<LoggingOverlay>(*this)),
      usage_(std::make_unique<LoggingUsage>(log)) {
  nlohmann::json fixture = desktop::exampleOfficeFixture(options.app, options.window);
  // Each id is searched for through the fixture's nested children and offscreen lists; an id that
  // is absent leaves the fixture unchanged.
  for (const auto& [id, seconds] : options.slowElements) {
    slowDown(fixture, id, seconds);
  }
  // The application runs on the hurried clock, so only its own delays shrink.
  office_ = desktop::ApplicationFixture::fromJson(fixture, *officeClock_).application;
  accessibility_.add(office_);
  localizations_.setPreferredLanguages(options.preferredLanguages);
  RunningApplication process = office_->process();
  process.bundleFolder = options.bundleFolder;
  process.launchDate = std::chrono::system_clock::time_point{std::chrono::seconds(1)};
  workspace_.launch(process);
  workspace_.launch({process.pid + 1, "com.apple.Safari", "Safari"});
  workspace_.activate(process.pid);
  // What passes the tap reaches Office, which closes its open menus on a click.
  input_.onDelivered = [this](ProcessId pid, const InputEvent& event) {
    // Events delivered to any other process are ignored.
    if (pid != office_->process().pid) {
      return;
    }
    if (event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown) {
      office_->click();
    } else if (event.type == EventType::keyDown) {
      office_->receiveKey(event);
    }
  };
  // The controller gets the session queue and the main loop, and the session gets the global
  // queue; accessibility_ serves the session in two roles.
  controller_ = std::make_unique<Controller>(
      ControllerServices{input_, workspace_, accessibility_, defaults_, clock_, mainLoop_,
                         sessionQueue_, *overlay_, *usage_},
      SessionServices{accessibility_, accessibility_, clock_, beep_, globalQueue_, workspace_,
                      localizations_},
      ProcessInfo{});
  // The callbacks are in place before startListening, so the first notice already reaches the log.
  controller_->onSequenceStarted = [this] { log.push_back("started"); };
  controller_->onSequenceRan = [this](OfficeApp app) {
    log.push_back("ran " + std::string(bundleIdentifier(app)));
  };
  controller_->onNothingStarted = [this](const std::string& why) {
    log.push_back("notice " + why);
  };
  controller_->startListening();
  // Settling lets whatever startListening queued finish before the test acts.
  settle();
}

ThreadedDesk::~ThreadedDesk() {
  // Listening stops first so no new work reaches the queues while they drain, and the global queue
  // is drained before the controller it works for is destroyed.
  controller_->stopListening();
  settle();
  globalQueue_.drain();
  controller_.reset();
  // forget() is a static call, so what it clears outlives this desk; clearing it keeps one test's
  // names out of the next.
  ExcelNames::forget();
}

void ThreadedDesk::tapOption() {
  // A press followed at once by a release, with no other key between.
  input_.press(desktop::Modifier::option);
  input_.release(desktop::Modifier::option);
}

void ThreadedDesk::type(const std::string& text) {
  input_.type(text);
}

void ThreadedDesk::escape() {
  input_.pressKey(53);
}

void ThreadedDesk::click() {
  input_.click();
}

void ThreadedDesk::settle() {
  // Draining the session queue can post work to the main loop, and running that can queue more
  // session work, so the pair repeats until a pass of the main loop runs nothing.
  do {
    sessionQueue_.drain();
  } while (mainLoop_.runPending() > 0);
}

std::string ThreadedDesk::badgesShown() const {
  return overlay_->shown;
}

std::vector<Rect> ThreadedDesk::badgeFrames() const {
  return overlay_->frames;
}

}  // namespace velmora::testing
