// The script's menu bar, Finder and system around Velmora: the status menu, reopening, a second
// copy, alerts, and the ways a run ends.
#include <csignal>
#include <iostream>

#include "app/SimulatedMac.h"

namespace velmora::app {

// The actions of the menu bar, the Finder and the system around Velmora.
bool SimulatedMac::menuBarAction(const ScriptAction& action) {
  const std::string& verb = action.verb;
  const std::string& rest = action.rest;
  const std::string& what = action.what;
  // Only the first status item is used. With none, item is null, and each action that needs it
  // either says so or is not understood.
  const auto items = statusBar_.items();
  desktop::HeadlessStatusItem* item = items.empty() ? nullptr : items.front();
  if (verb == "open" && what == "menu") {
    if (!item || !item->openMenu()) {
      std::cout << "  Velmora has no menu\n";
      return true;
    }
    std::cout << desktop::describe(*item->shownMenu());
    saveMenuBar();
    return true;
  }
  if (verb == "choose" && !rest.empty()) {
    // A menu that is already open is chosen from as it stands. A closed one is opened first, and
    // if it cannot be opened the line is not understood.
    if (!item || (!item->isMenuOpen() && !item->openMenu())) {
      return false;
    }
    // A choice that fails still counts as understood: it is printed, not rejected.
    if (!item->choose(rest)) {
      std::cout << "  \"" << rest << "\" cannot be chosen\n";
    }
    return true;
  }
  if ((verb == "command+," || verb == "command+q") && rest.empty() && item && item->isMenuOpen()) {
    // The last character, "," or "q", is the key equivalent pressed in the open menu.
    item->pressKeyEquivalent(verb.substr(verb.size() - 1));
    return true;
  }
  if (verb == "reopen" && rest.empty()) {
    workspace_.openApplication(launchedBundle_.bundlePath(), {});
    return true;
  }
  if (verb == "launch" && (what == "second copy" || what.starts_with("second copy from "))) {
    // Plain "second copy" launches from the launched bundle's path. Otherwise the path is what
    // follows "second copy from " in rest.
    launchSecondCopy(what == "second copy" ? launchedBundle_.bundlePath()
                                           : rest.substr(std::string("second copy from ").size()));
    return true;
  }
  if (verb == "answer" && !rest.empty()) {
    return alerts_.answer(rest);
  }
  if (verb == "power" && what == "off") {
    std::cout << "  the system powers off\n";
    workspace_.powerOff([this] { velmora_->application.terminate(); });
    return true;
  }
  if (verb == "quit" && rest.empty()) {
    velmora_->application.terminate();
    return true;
  }
  if (verb == "sigterm" && rest.empty()) {
    std::cout << "  SIGTERM\n";
    // With the simulated termination signal, a false answer from send makes the run exit with 143
    // (128 plus SIGTERM's 15), the status of a process ended by that signal. Otherwise the real
    // signal is raised.
    if (auto* simulated =
            dynamic_cast<desktop::SimulatedTerminationSignal*>(&velmora_->delegate.termination)) {
      if (!simulated->send()) {
        velmora_->application.exit(143);
      }
    } else {
      std::raise(SIGTERM);
    }
    return true;
  }
  return false;
}

}  // namespace velmora::app
