// The script's desk: which application is in front, the status menu's switch, the Accessibility
// permission and the passing of time.
#include <iostream>

#include "app/SimulatedMac.h"

namespace velmora::app {
namespace {

// "Safari", or "Excel" for "Microsoft Excel", in any case.
std::optional<ProcessId> applicationNamed(const desktop::SimulatedWorkspace& workspace,
                                          const std::string& name) {
  const std::string wanted = lowerCase(name);
  for (const RunningApplication& app : workspace.runningApplications()) {
    const std::string full = lowerCase(app.name);
    if (full == wanted || full.ends_with(" " + wanted)) {
      return app.pid;
    }
  }
  return std::nullopt;
}

}  // namespace

bool SimulatedMac::deskAction(const ScriptAction& action) {
  const std::string& verb = action.verb;
  const std::string& what = action.what;
  if (verb == "switch" && what.starts_with("to ")) {
    const auto pid = applicationNamed(workspace_, action.rest.substr(3));
    if (pid && *pid != office_->process().pid && workspace_.activate(*pid)) {
      office_->deactivate();  // Office closes its menus when it goes to the back
      return true;
    }
    return pid && workspace_.activate(*pid);
  }
  if (verb == "letters" && (what == "on" || what == "off")) {
    if (velmora_->delegate.controller.isOn != (what == "on")) {
      velmora_->delegate.switchLetters();
    }
    return true;
  }
  if (verb == "permission" && (what == "on" || what == "off")) {
    accessibility_.setTrusted(what == "on");
    std::cout << "  the Accessibility permission is " << what << "\n";
    return true;
  }
  if (verb == "wait") {
    const auto duration = durationNamed(what);
    if (duration) {
      passTime(*duration);
    }
    return duration.has_value();
  }
  return false;
}

}  // namespace velmora::app
