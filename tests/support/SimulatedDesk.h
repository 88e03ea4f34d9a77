#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/FileLocalizations.h"
#include "desktop/sim/ClockUptime.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "support/EventLog.h"
#include "support/FakeOffice.h"

namespace velmora::testing {

// A simulated desktop turned by the test: Excel, Word, PowerPoint and Safari running with Excel
// in front, the keyboard and mouse, a manual clock and a main loop kept in step with it.
struct SimulatedDesk {
  static constexpr ProcessId excel = 101;
  static constexpr ProcessId word = 102;
  static constexpr ProcessId powerPoint = 103;
  static constexpr ProcessId safari = 104;

  SimulatedDesk();

  EventLog log;
  desktop::ManualClock clock;
  desktop::ManualRunLoop mainLoop{&clock};
  desktop::SimulatedWorkspace workspace{mainLoop};
  FakeOfficeAccessibility accessibility{clock, log};
  desktop::SimulatedInput input{workspace, accessibility, clock};
  desktop::ClockUptime uptime{clock};
  // Real bundles on disk; no application of the desk has one unless a test gives it.
  desktop::FileLocalizations localizations;

  // The process of "Excel", "Word", "PowerPoint" or "Safari".
  static ProcessId pidOf(std::string_view name);
  // The keys and clicks that reached the application, as desktop::describe() writes them.
  std::vector<std::string> keysAndClicks(ProcessId pid) const;
};

}  // namespace velmora::testing
