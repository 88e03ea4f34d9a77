// The velmora program: launches Velmora as a user's Mac would, on a simulated desktop, and prints
// what a user would see.
//
//   velmora [--desktop NAME|FILE] [--script FILE] [--png FILE] [--home DIR]
//           [--launched-from PATH] [--real-time] [--letters-on-disabled] [--calls]
//           [--service ADDRESS] [--certificate-authorities FILE] [--help]
//
// A command line with anything else ends at once with status 2, before anything is read or
// written: a misspelt --home would otherwise run on the user's own settings and login items.
//
// The desktop is the built-in example (a British-English Excel window in front, Safari running
// behind it) unless --desktop names another: "excel-american", "word" or "powerpoint" (American
// English windows made from the tables), "excel-german" (a German Excel, whose bundle with its
// German names is written for the run), or a FILE that describes another Office application.
// Velmora starts as at a login: it asks for the Accessibility permission (off at first on the
// simulated desktop), puts its item in the menu bar and waits. Its user defaults persist in the
// user's configuration folder (under
// --home DIR when given, else $XDG_CONFIG_HOME or $HOME/.config), so the first launch happens
// once; --launched-from gives the bundle another place, such as "/Volumes/Velmora/Velmora.app".
//
// The script says what the user does, one action a line; without --script the actions come from
// standard input. Lines starting with "#" are comments.
//
//   tap option                      press and release Option
//   hold option 5s                  press Option, wait, release it
//   press shift / release shift     one modifier down or up (shift, control, option, command)
//   option+H, command+C, control+U  a key pressed with modifiers held (also option+shift+H)
//   type HUS                        keys one after another (letters, digits, "=", "!" ...)
//   escape, click, right click
//   switch to Safari                bring a running application to the front
//   letters off, letters on         the status menu's switch
//   permission on, permission off   grant or take away the Accessibility permission
//   open menu                       click the menu-bar item: prints its menu
//   choose Settings…                choose an item of the open menu (command+, and command+q too)
//   reopen                          open Velmora again from the Finder
//   launch second copy [from PATH]  start another copy of Velmora
//   answer Quit                     press a button of the alert on screen
//   choose It's too expensive       choose an answer of the quit question (type, escape too)
//   click Done                      click a button of the welcome window by its title
//   return                          press Return in the welcome window while it has the keyboard
//   tab About, click TITLE          in the settings window: show a tab, click a box or a button
//   letter size Large               choose a letter size in the settings window
//   save settings FILE              save the settings window as a PNG; close settings hides it
//   appearance dark, appearance light   switch the system's appearance
//   power off, quit, sigterm        end the run as the system, the user or `kill` would
//   wait 4s                         let time pass (500ms works too)
//
// Every key and click goes through the simulated keyboard and mouse and the event tap to the
// controller, as on a Mac. The program prints the badges, the notices, the beeps, what was
// counted, what reached the applications, the menu-bar item and its menu, alerts, and Velmora's
// windows. With --png, the screen is saved to FILE each time
// letters or a notice are shown, and the menu-bar item and an open menu beside it. With --calls,
// each time letters are shown the program prints the Accessibility calls that the Office
// application received since the letters before, by kind.
//
// Velmora's update framework asks the feed that the bundle's Info.plist names, over HTTPS; with
// --certificate-authorities it trusts the authorities of FILE instead of the system's (a test's
// own). In simulated time the program waits for the network's answers before the next action,
// its clock passing with the wait; a timer that falls due meanwhile fires on time.
// When the framework installs an update and relaunches Velmora, the program starts the installed
// bundle's program anew with the same arguments, less --script: the rest of the actions come
// from standard input.
//
// With --real-time the program runs on the real main loop, the real session queue and real
// timers; actions are still read from the script or standard input, and a SIGTERM takes the
// application's termination path. It runs until Velmora quits.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "app/Desktops.h"
#include "app/Loops.h"
#include "app/Options.h"
#include "app/ProgramUpdates.h"
#include "app/ScriptWords.h"
#include "app/SimulatedMac.h"
#include "desktop/AsioTerminationSignal.h"
#include "desktop/sim/SimulatedTerminationSignal.h"

namespace velmora::app {
namespace {

// Simulated time: the actions run one after another on this thread; the run ends with the script
// (or when Velmora ends first).
int runSimulated(const Options& options, std::istream& script) {
  SimulatedTime loops;
  auto loaded = loadDesktop(options, loops.clock());
  if (!loaded) {
    return 2;
  }
  auto language = DesktopLanguage::write(options);
  desktop::SimulatedTerminationSignal termination(loops.main());
  std::optional<std::filesystem::path> relaunch;
  int status = 0;
  {
    SimulatedMac mac(options, loaded->application, loops, termination, language.get());
    mac.launch();
    std::string line;
    while (!mac.exitStatus() && nextAction(script, line)) {
      mac.perform(line);
    }
    mac.letQuitEnd();
    status = mac.exitStatus().value_or(0);
    relaunch = mac.relaunchBundle();
  }
  language.reset();  // the run's folder goes before a relaunch replaces the process
  if (relaunch) {
    relaunchProgram(*relaunch, relaunchArguments(options.process));
  }
  return status;
}

// Real time: the main loop runs on this thread until Velmora ends; the actions are read on a
// thread of their own and each runs on the main loop, the reader waiting for it to finish.
int runRealTime(const Options& options, std::istream& script) {
  RealTime loops;
  auto loaded = loadDesktop(options, loops.clock());
  if (!loaded) {
    return 2;
  }
  auto language = DesktopLanguage::write(options);
  desktop::AsioTerminationSignal termination(loops.loop());
  // Kept to the end of the process: the reader thread may still be waiting for a line then.
  auto* mac = new SimulatedMac(options, loaded->application, loops, termination, language.get());
  mac->application().onExit = [printed = mac->application().onExit, &loops](int status) {
    printed(status);
    loops.loop().stop();
  };
  loops.main().post([mac] {
    mac->launch();
    std::cout.flush();
  });
  std::thread reader([mac, &loops, &script] {
    std::string line;
    while (nextAction(script, line)) {
      const std::string verb = lowerCase(line.substr(0, line.find(' ')));
      if (verb == "wait") {
        const auto duration = durationNamed(lowerCase(line.substr(line.find(' ') + 1)));
        std::cout << "> " << line << "\n";
        std::this_thread::sleep_for(duration.value_or(std::chrono::nanoseconds{0}));
        continue;
      }
      std::promise<void> done;
      loops.main().post([mac, line, &done] {
        mac->perform(line);
        done.set_value();
      });
      done.get_future().wait();
      // What the session queue does with the action shows once it is through.
      loops.sessionQueue().drain();
      std::promise<void> reported;
      loops.main().post([mac, &reported] {
        mac->report();
        std::cout.flush();
        reported.set_value();
      });
      reported.get_future().wait();
    }
  });
  reader.detach();
  loops.loop().run();
  // The loop runs no more work, and the Mac is never taken down: the last changes go now.
  mac->writeSettings();
  const int status = mac->exitStatus().value_or(0);
  language.reset();
  if (mac->relaunchBundle()) {
    relaunchProgram(*mac->relaunchBundle(), relaunchArguments(options.process));
  }
  std::cout << std::flush;
  // The reader may be blocked on its input: the process ends here without waiting for it.
  std::_Exit(status);
}

int run(const Options& options) {
  std::ifstream scriptFile;
  if (!options.script.empty()) {
    scriptFile.open(options.script);
    if (!scriptFile) {
      std::cerr << "velmora: cannot read the script " << options.script << "\n";
      return 2;
    }
  }
  std::istream& script = options.script.empty() ? std::cin : scriptFile;
  return options.realTime ? runRealTime(options, script) : runSimulated(options, script);
}

}  // namespace
}  // namespace velmora::app

int main(int argc, char** argv) {
  using namespace velmora::app;
  const CommandLine commandLine = parse(argc, argv);
  if (std::holds_alternative<HelpAsked>(commandLine)) {
    std::cout << usage();
    return 0;
  }
  if (const auto* fault = std::get_if<CommandLineFault>(&commandLine)) {
    std::cerr << "velmora: " << fault->message << "\n" << usage();
    return 2;
  }
  return run(std::get<Options>(commandLine));
}
