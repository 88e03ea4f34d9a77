#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FileLocalizations.h"
#include "desktop/SerialQueue.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Controller.h"
#include "platform/SystemBeep.h"

namespace velmora::testing {

// What the desk shows: the window, and where its application keeps its names.
struct ThreadedDeskOptions {
  OfficeApp app = OfficeApp::excel;
  desktop::ExampleOptions window;
  // Written with writeExampleBundle and given to the running application: the session reads
  // its localised names from there.
  std::filesystem::path bundleFolder;
  std::vector<std::string> preferredLanguages;
  // Office's own waits (a call running into its time-out, a slow answer) pass this many times
  // faster than real time, so that an Office that does not answer costs a test little. The
  // engine's waits stay real.
  int officeHurry = 1;
  // Elements of the window, by id, that answer every call that many seconds late.
  std::map<std::string, double> slowElements;
};

// A listening controller over an example Office window, on the threads the application runs on:
// the tap's callback and the main loop on the test's thread, every session call on the serial
// queue "velmora.session", presses on a global thread of their own, and the machine's clock. The
// keys and clicks go through the simulated keyboard and mouse and the tap; what the controller
// shows and counts lands in `log` (main thread only).
class ThreadedDesk {
 public:
  explicit ThreadedDesk(ThreadedDeskOptions options = {});
  // Ends what is under way and waits for the queues before the controller goes.
  ~ThreadedDesk();
  ThreadedDesk(const ThreadedDesk&) = delete;
  ThreadedDesk& operator=(const ThreadedDesk&) = delete;

  // The user's hands; each returns as soon as the tap has answered, without waiting for the
  // session.
  void tapOption();
  void type(const std::string& text);
  void escape();
  void click();

  // Waits until the session queue has run out and the main loop has run what it sent back.
  void settle();

  // The badges shown last, as their keys in level order ("" once hidden).
  std::string badgesShown() const;
  // Where they stand.
  std::vector<Rect> badgeFrames() const;

  desktop::SimulatedApplication& office() { return *office_; }
  Controller& controller() { return *controller_; }
  std::vector<std::string> log;
  int beeps() const { return beep_.count(); }

 private:
  class CountingBeep final : public SystemBeep {
   public:
    void beep() override { ++count_; }
    int count() const { return count_; }

   private:
    std::atomic<int> count_ = 0;
  };
  class LoggingOverlay;
  class LoggingUsage;

  class HurriedClock;

  desktop::SystemClock clock_;
  std::unique_ptr<HurriedClock> officeClock_;
  desktop::ManualRunLoop mainLoop_;
  desktop::SimulatedWorkspace workspace_{mainLoop_};
  desktop::SimulatedAccessibility accessibility_;
  desktop::SimulatedInput input_{workspace_, accessibility_, clock_};
  desktop::FileLocalizations localizations_;
  desktop::MemoryDefaults defaults_;
  CountingBeep beep_;
  std::unique_ptr<LoggingOverlay> overlay_;
  std::unique_ptr<LoggingUsage> usage_;
  std::shared_ptr<desktop::SimulatedApplication> office_;
  desktop::SerialQueue globalQueue_{"global"};
  desktop::SerialQueue sessionQueue_{"velmora.session"};
  std::unique_ptr<Controller> controller_;
};

}  // namespace velmora::testing
