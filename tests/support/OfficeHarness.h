#pragma once

#include <memory>
#include <string>

#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "support/SessionHarness.h"
#include "support/SimulatedOffice.h"

namespace velmora::testing {

// A session over one simulated Office application on a clock that only moves when the engine
// waits. Everything the session reports, and every beep, lands in `log`.
class OfficeHarness {
 public:
  explicit OfficeHarness(ProcessInfo process = {})
      : harness_(std::move(process), &accessibility_, &accessibility_) {}

  // Puts a simulated application on the desktop; null when the fixture is malformed.
  std::shared_ptr<desktop::SimulatedApplication> load(const nlohmann::json& fixture);
  std::shared_ptr<desktop::SimulatedApplication> loadText(std::string_view text) {
    auto app = simulatedOffice(text, harness_.clock);
    if (app) {
      accessibility_.add(app);
    }
    return app;
  }
  std::shared_ptr<desktop::SimulatedApplication> example(
      OfficeApp app, const desktop::ExampleOptions& options = {});

  // Runs the application's process on the desktop with its bundle folder, so that a sequence
  // reads its localised names from the bundle as on a Mac.
  void launchWithBundle(const desktop::SimulatedApplication& app,
                        const std::filesystem::path& bundle) {
    RunningApplication process = app.process();
    process.bundleFolder = bundle;
    process.launchDate = std::chrono::system_clock::time_point{std::chrono::seconds(1)};
    harness_.workspace.launch(process);
  }
  desktop::FileLocalizations& localizations() { return harness_.localizations; }

  Session& session() { return *harness_.session; }
  EventLog& log() { return harness_.log; }
  desktop::ManualClock& clock() { return harness_.clock; }
  desktop::SimulatedAccessibility& accessibility() { return accessibility_; }

  // Types each character of the text as its own key.
  void type(const std::string& keys) {
    for (char key : keys) {
      session().type(std::string(1, key));
    }
  }

 private:
  desktop::SimulatedAccessibility accessibility_;
  SessionHarness harness_;
};

}  // namespace velmora::testing
