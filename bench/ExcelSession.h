/*
 * Builds a simulated Excel application from the example fixture, registers it with a simulated
 * accessibility layer and wires a Session over them on the given clock. Benchmarks call start()
 * before typing or building levels.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <memory>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/RecordingBeep.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/OfficeApp.h"
#include "engine/Session.h"

namespace velmora::bench {

// A session on the example Excel window, with presses run inline, on the given clock.
template <typename ClockType>
struct ExcelSession {
  explicit ExcelSession(const desktop::ExampleOptions& options = {})
      : excel(desktop::ApplicationFixture::fromJson(
                  desktop::exampleOfficeFixture(OfficeApp::excel, options), clock)
                  .application) {
    accessibility.add(excel);
  }

  void start() { session.start(excel->process().pid, OfficeApp::excel); }

  // Declared before excel, so it is already constructed when the constructor hands it to fromJson.
  // The session, declared last, likewise finds every service it refers to already built.
  ClockType clock;
  desktop::SimulatedAccessibility accessibility;
  std::shared_ptr<desktop::SimulatedApplication> excel;
  desktop::RecordingBeep beep;
  desktop::InlineExecutor globalQueue;
  desktop::SimulatedWorkspace workspace{globalQueue};
  desktop::FileLocalizations localizations;
  Session session{SessionServices{accessibility, accessibility, clock, beep, globalQueue, workspace,
                                  localizations},
                  {}};
};

}  // namespace velmora::bench
