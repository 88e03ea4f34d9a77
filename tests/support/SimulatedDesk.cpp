/*
 * Builds a desk of four simulated processes: three are registered with the fake accessibility
 * service and all four are launched in the workspace, with the first put in front. The other two
 * members resolve a fixed name to its process and read back what the input simulator delivered to
 * one process.
 */
#include "support/SimulatedDesk.h"

#include <stdexcept>

#include "engine/OfficeApp.h"

namespace velmora::testing {

SimulatedDesk::SimulatedDesk() {
  accessibility.add(excel, "Excel");
  accessibility.add(word, "Word");
  accessibility.add(powerPoint, "PowerPoint");
  workspace.launch({excel, std::string(bundleIdentifier(OfficeApp::excel)), "Excel"});
  workspace.launch({word, std::string(bundleIdentifier(OfficeApp::word)), "Word"});
  workspace.launch(
      {powerPoint, std::string(bundleIdentifier(OfficeApp::powerPoint)), "PowerPoint"});
  workspace.launch({safari, "com.apple.Safari", "Safari"});
  // The workspace was given the main loop, so running that loop's pending work lets whatever
  // activation queued there happen before a test starts.
  workspace.activate(excel);
  mainLoop.runPending();
}

ProcessId SimulatedDesk::pidOf(std::string_view name) {
  if (name == "Excel") {
    return excel;
  }
  if (name == "Word") {
    return word;
  }
  if (name == "PowerPoint") {
    return powerPoint;
  }
  if (name == "Safari") {
    return safari;
  }
  // Any name other than the four launched above is a test error, so it throws rather than
  // returning a process that was never launched.
  throw std::invalid_argument("no application named " + std::string(name));
}

std::vector<std::string> SimulatedDesk::keysAndClicks(ProcessId pid) const {
  std::vector<std::string> out;
  for (const InputEvent& event : input.receivedBy(pid)) {
    // Modifier changes are dropped, so the list holds only keys and clicks.
    if (event.type != EventType::flagsChanged) {
      out.push_back(desktop::describe(event));
    }
  }
  return out;
}

}  // namespace velmora::testing
