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
  throw std::invalid_argument("no application named " + std::string(name));
}

std::vector<std::string> SimulatedDesk::keysAndClicks(ProcessId pid) const {
  std::vector<std::string> out;
  for (const InputEvent& event : input.receivedBy(pid)) {
    if (event.type != EventType::flagsChanged) {
      out.push_back(describe(event));
    }
  }
  return out;
}

std::string describe(const InputEvent& event) {
  switch (event.type) {
    case EventType::leftMouseDown:
      return "click";
    case EventType::rightMouseDown:
      return "right click";
    case EventType::otherMouseDown:
      return "other click";
    default:
      break;
  }
  std::string out;
  const std::pair<EventFlags, const char*> names[] = {{modifier::shift, "shift+"},
                                                      {modifier::control, "control+"},
                                                      {modifier::option, "option+"},
                                                      {modifier::command, "command+"}};
  for (const auto& [flag, name] : names) {
    if (event.flags & flag) {
      out += name;
    }
  }
  return out + (event.keyCode == 53 ? std::string("esc") : event.characters);
}

}  // namespace velmora::testing
