// The velmora program: launches Velmora as a user's Mac would, on a simulated desktop, and prints
// what a user would see.
//
//   velmora [--desktop NAME|FILE] [--script FILE] [--png FILE] [--home DIR]
//           [--launched-from PATH] [--real-time] [--letters-on-disabled]
//
// The desktop is the built-in example (a British-English Excel window in front, Safari running
// behind it) unless --desktop names another: "excel-american", "word" or "powerpoint" (American
// English windows made from the tables), or a FILE that describes another Office application.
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
//   power off, quit, sigterm        end the run as the system, the user or `kill` would
//   wait 4s                         let time pass (500ms works too)
//
// Every key and click goes through the simulated keyboard and mouse and the event tap to the
// controller, as on a Mac. The program prints the badges, the notices, the beeps, what was
// counted, what reached the applications, the menu-bar item and its menu, alerts, and the calls
// to parts of Velmora that are not built yet. With --png, the screen is saved to FILE each time
// letters or a notice are shown, and the menu-bar item and an open menu beside it.
//
// With --real-time the program runs on the real main loop, the real session queue and real
// timers; actions are still read from the script or standard input, and a SIGTERM takes the
// application's termination path. It runs until Velmora quits.
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Loops.h"
#include "app/VelmoraCopy.h"
#include "desktop/AsioTerminationSignal.h"
#include "desktop/DesktopApplication.h"
#include "desktop/FileLocalizations.h"
#include "desktop/HeadlessStatusBar.h"
#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/PlistBundle.h"
#include "desktop/PlistDefaults.h"
#include "desktop/RecordingSharingPicker.h"
#include "desktop/ScreenSnapshot.h"
#include "desktop/ScriptedAlerts.h"
#include "desktop/XdgLoginItems.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ClockUptime.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedScreens.h"
#include "desktop/sim/SimulatedTerminationSignal.h"
#include "desktop/sim/SimulatedUpdateFramework.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "desktop/sim/UsLayout.h"
#include "engine/Accessibility.h"
#include "engine/Overlay.h"
#include "reporting/Usage.h"
#include "shell/AppDelegate.h"
#include "shell/MenuBarIcon.h"

namespace velmora {
namespace {

using app::Desk;
using app::Loops;
using app::RealTime;
using app::SimulatedTime;
using app::VelmoraCopy;

using desktop::Modifier;

struct Options {
  std::string desktop;
  std::string script;
  std::string png;
  std::string home;
  std::string launchedFrom;
  bool realTime = false;
  ProcessInfo process;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    options.process.arguments.push_back(argument);
    if (argument == "--desktop" && i + 1 < argc) {
      options.desktop = argv[i + 1];
    } else if (argument == "--script" && i + 1 < argc) {
      options.script = argv[i + 1];
    } else if (argument == "--png" && i + 1 < argc) {
      options.png = argv[i + 1];
    } else if (argument == "--home" && i + 1 < argc) {
      options.home = argv[i + 1];
    } else if (argument == "--launched-from" && i + 1 < argc) {
      options.launchedFrom = argv[i + 1];
    } else if (argument == "--real-time") {
      options.realTime = true;
    }
  }
  if (const char* value = std::getenv("VELMORA_LETTERS_ON_DISABLED")) {
    options.process.environment["VELMORA_LETTERS_ON_DISABLED"] = value;
  }
  return options;
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

void printBadges(const std::vector<Hint>& badges, const std::string& typed) {
  std::cout << "  " << badges.size() << " badges" << (typed.empty() ? "" : ", typed " + typed)
            << ":";
  for (std::size_t i = 0; i < badges.size(); ++i) {
    const Rect& frame = badges[i].frame;
    std::cout << (i % 6 == 0 ? "\n    " : "  ") << badges[i].keys << " at " << frame.origin.x << ","
              << frame.origin.y;
  }
  std::cout << "\n";
}

// The application's on-screen elements as outlined boxes, standing in for its window.
std::vector<desktop::OutlinedBox> boxesOf(desktop::SimulatedApplication& app) {
  std::vector<desktop::OutlinedBox> boxes;
  for (const Element& element : descendants(app.applicationElement())) {
    const Rect frame = velmora::frame(element);
    if (!frame.isEmpty()) {
      boxes.push_back({frame, name(element)});
    }
  }
  return boxes;
}

std::string nameOf(const desktop::SimulatedWorkspace& workspace, ProcessId pid) {
  for (const RunningApplication& app : workspace.runningApplications()) {
    if (app.pid == pid) {
      return app.name;
    }
  }
  return "process " + std::to_string(pid);
}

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

std::optional<Modifier> modifierNamed(const std::string& name) {
  static const std::map<std::string, Modifier> modifiers{{"shift", Modifier::shift},
                                                         {"control", Modifier::control},
                                                         {"option", Modifier::option},
                                                         {"command", Modifier::command}};
  const auto found = modifiers.find(lowerCase(name));
  return found == modifiers.end() ? std::nullopt : std::optional<Modifier>(found->second);
}

std::optional<KeyCode> keyNamed(const std::string& name) {
  static const std::map<std::string, KeyCode> keys{
      {"escape", desktop::keyCode::escape},    {"esc", desktop::keyCode::escape},
      {"return", desktop::keyCode::returnKey}, {"tab", desktop::keyCode::tab},
      {"space", desktop::keyCode::space},      {"delete", desktop::keyCode::deleteKey}};
  const auto found = keys.find(lowerCase(name));
  return found == keys.end() ? std::nullopt : std::optional<KeyCode>(found->second);
}

// "5s", "0.5s" or "500ms".
std::optional<std::chrono::nanoseconds> durationNamed(const std::string& text) {
  const bool millis = text.ends_with("ms");
  if (!millis && !text.ends_with("s")) {
    return std::nullopt;
  }
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    // A day at most: longer would not fit the clock, and "inf" or "nan" are no time at all.
    if (used != text.size() - (millis ? 2 : 1) ||
        !(value >= 0 && value <= 86400 * (millis ? 1000 : 1))) {
      return std::nullopt;
    }
    const std::chrono::duration<double> seconds{millis ? value / 1000 : value};
    return std::chrono::duration_cast<std::chrono::nanoseconds>(seconds);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

class PrintingBeep final : public SystemBeep {
 public:
  void beep() override { std::cout << "  (beep)\n"; }
};

// The keys that Velmora itself posts (the Escapes that close menus), printed as they go.
class PrintingKeys final : public KeyPosting {
 public:
  PrintingKeys(KeyPosting& keys, const desktop::SimulatedWorkspace& workspace)
      : keys_(keys), workspace_(workspace) {}
  bool postKey(ProcessId pid, KeyCode key, bool down) override {
    if (down) {
      std::cout << "  Velmora sent "
                << (key == desktop::keyCode::escape ? "esc" : "key " + std::to_string(key))
                << " to " << nameOf(workspace_, pid) << "\n";
    }
    return keys_.postKey(pid, key, down);
  }
  bool postEvent(ProcessId pid, const InputEvent& event) override {
    std::cout << "  Velmora passed " << desktop::describe(event) << " on to "
              << nameOf(workspace_, pid) << "\n";
    return keys_.postEvent(pid, event);
  }

 private:
  KeyPosting& keys_;
  const desktop::SimulatedWorkspace& workspace_;
};

// The controller's badges, printed and drawn by the overlay.
class PrintingOverlay final : public BadgeOverlay {
 public:
  PrintingOverlay(Overlay& overlay, std::function<void()> shown)
      : overlay_(overlay), shown_(std::move(shown)) {}
  void show(const std::vector<Hint>& hints, std::string_view typed) override {
    printBadges(hints, std::string(typed));
    overlay_.show(hints, typed);
    shown_();
  }
  void hide() override {
    std::cout << "  letters hidden\n";
    overlay_.hide();
  }

 private:
  Overlay& overlay_;
  std::function<void()> shown_;
};

// The day's counts, kept by the usage recorder and printed as they are counted.
class PrintingCounts final : public UsageCounting {
 public:
  explicit PrintingCounts(Usage& usage) : usage_(usage) {}
  void tappedOption(bool permissionOn, Time now) override {
    std::cout << "  counted: Option tap\n";
    usage_.tappedOption(permissionOn, now);
  }
  void usedSequence(OfficeApp app, Time now) override {
    std::cout << "  counted: sequence in " << bundleIdentifier(app) << "\n";
    usage_.usedSequence(app, now);
  }
  void abandonedSequence(Time now) override {
    std::cout << "  counted: abandoned sequence\n";
    usage_.abandonedSequence(now);
  }
  void usedControlKey(Time now) override {
    std::cout << "  counted: Control+U\n";
    usage_.usedControlKey(now);
  }

 private:
  Usage& usage_;
};

// The program's own reports go nowhere yet: every report is "not delivered" and stays queued.
Task<bool> deliverNothing(Usage::Report) {
  co_return false;
}

std::unique_ptr<Usage> makeUsage(UserDefaults& defaults, std::string version) {
  return std::make_unique<Usage>(
      defaults, std::move(version),
      [] {
        return Usage::SystemVersions{"14.5", "16.86"};
      },
      [](Usage::Time) { return std::nullopt; }, [](Usage::Time) { return false; }, deliverNothing);
}

// The main bundle as found from the executable, or the same bundle at the place given.
class BundleAt final : public Bundle {
 public:
  BundleAt(const Bundle& bundle, std::string path) : bundle_(bundle), path_(std::move(path)) {}
  std::string bundlePath() const override { return path_; }
  std::optional<std::string> bundleIdentifier() const override {
    return bundle_.bundleIdentifier();
  }
  std::optional<PropertyValue> infoValue(std::string_view key) const override {
    return bundle_.infoValue(key);
  }

 private:
  const Bundle& bundle_;
  std::string path_;
};

// The login item, printed as it is registered.
class PrintingLoginItems final : public LoginItems {
 public:
  explicit PrintingLoginItems(LoginItems& items) : items_(items) {}
  bool registerMainApp() override {
    const bool registered = items_.registerMainApp();
    std::cout << "  login item " << (registered ? "registered" : "not registered") << "\n";
    return registered;
  }
  bool unregisterMainApp() override { return items_.unregisterMainApp(); }
  LoginItemStatus status() const override { return items_.status(); }

 private:
  LoginItems& items_;
};

std::filesystem::path configFolder(const Options& options) {
  return options.home.empty() ? desktop::XdgLoginItems::standardConfigFolder()
                              : std::filesystem::path(options.home) / ".config";
}

// "⌥ struck through, title ⚠️, tool tip ..." as the menu bar shows the item.
std::string lookOf(const desktop::HeadlessStatusItem& item) {
  const desktop::HeadlessStatusBarButton* button = item.headlessButton();
  if (!button) {
    return "no button";
  }
  std::string look = button->image() == menuBarIconOff() ? "⌥ struck through" : "⌥";
  if (!button->title().empty()) {
    look += ", title " + button->title();
  }
  return look + ", tool tip \"" + button->toolTip() + "\"";
}

constexpr ProcessId velmoraPid = 400;

// A Mac with an Office application in front and Safari behind it, and Velmora launched in the menu
// bar. Main thread only.
class SimulatedMac {
 public:
  SimulatedMac(const Options& options, std::shared_ptr<desktop::SimulatedApplication> office,
               Loops& loops, TerminationSignal& termination);
  SimulatedMac(const SimulatedMac&) = delete;
  SimulatedMac& operator=(const SimulatedMac&) = delete;

  // Launches Velmora as the system does once the application has finished launching.
  void launch();
  // Does what the line says and prints what came of it; false for an action it does not know.
  bool perform(const std::string& line);
  // The status Velmora ended with, once it has.
  std::optional<int> exitStatus() const { return velmora_->application.exitStatus(); }
  desktop::DesktopApplication& application() { return velmora_->application; }
  // Prints what the last actions set off.
  void report();

 private:
  std::unique_ptr<VelmoraCopy> makeCopy(ProcessId pid, const Bundle& bundle,
                                        TerminationSignal& termination, const std::string& name);
  void printMenuBar();
  bool act(const std::string& verb, const std::string& rest);
  bool menuAction(const std::string& verb, const std::string& rest);
  bool pressWithModifiers(const std::string& chord);
  bool type(const std::string& text);
  void launchSecondCopy(const std::string& path);
  void passTime(std::chrono::nanoseconds duration);
  void settle() { loops_.settle(); }
  void printWhatArrived();
  void saveScreen();

  const Options& options_;
  std::shared_ptr<desktop::SimulatedApplication> office_;
  Loops& loops_;
  desktop::InlineExecutor globalQueue_;
  desktop::SimulatedAccessibility accessibility_;
  desktop::SimulatedWorkspace workspace_{loops_.main()};
  desktop::FileLocalizations localizations_;
  desktop::SimulatedInput input_{workspace_, accessibility_, loops_.clock()};
  desktop::ClockUptime uptime_{loops_.clock()};
  PrintingKeys keys_{accessibility_, workspace_};
  PrintingBeep beep_;
  desktop::PangoFonts fonts_;
  // One screen with a menu bar of 25 points and the Dock hidden.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::SimulatedDisplaySettings display_;
  desktop::HeadlessWindowSystem windows_{loops_.mainTimers(), loops_.main(), display_, fonts_};
  desktop::HeadlessStatusBar statusBar_;
  desktop::ScriptedAlerts alerts_{loops_.main()};
  desktop::RecordingSharingPicker sharing_;
  desktop::PlistBundle bundle_{
      desktop::PlistBundle::mainBundle(desktop::PlistBundle::executablePath())};
  BundleAt launchedBundle_{
      bundle_, options_.launchedFrom.empty() ? bundle_.bundlePath() : options_.launchedFrom};
  desktop::PlistDefaults defaults_{configFolder(options_) / "velmora",
                                   bundle_.bundleIdentifier().value_or("velmora")};
  desktop::XdgLoginItems xdgLoginItems_{configFolder(options_), "velmora",
                                        bundle_.bundlePath() + "/Contents/MacOS/velmora"};
  PrintingLoginItems loginItems_{xdgLoginItems_};
  Overlay overlay_{windows_, screens_, display_, defaults_, fonts_};
  PrintingOverlay shownBadges_{overlay_, [this] { saveScreen(); }};
  std::unique_ptr<Usage> usage_ =
      makeUsage(defaults_, bundle_.infoText("CFBundleShortVersionString").value_or("0"));
  PrintingCounts counts_{*usage_};
  desktop::SimulatedUpdateFramework updates_;
  Desk desk_{statusBar_, workspace_, accessibility_, loginItems_, defaults_, loops_,  alerts_,
             sharing_,   windows_,   screens_,       input_,      uptime_,   *usage_, updates_};
  std::unique_ptr<VelmoraCopy> velmora_;
  std::unique_ptr<BundleAt> secondBundle_;
  desktop::SimulatedTerminationSignal secondTermination_{loops_.main()};
  std::unique_ptr<VelmoraCopy> secondCopy_;
  std::map<ProcessId, std::size_t> eventsSeen_;
  std::string lastLook_;
  int promptsSeen_ = 0;
};

SimulatedMac::SimulatedMac(const Options& options,
                           std::shared_ptr<desktop::SimulatedApplication> office, Loops& loops,
                           TerminationSignal& termination)
    : options_(options), office_(std::move(office)), loops_(loops) {
  display_.setReducesMotion(true);  // a printed run has no time for fades
  windows_.moveMouse({720, 450});
  accessibility_.add(office_);
  accessibility_.setTrusted(false);  // a new Mac has not granted the permission yet
  const RunningApplication& process = office_->process();
  workspace_.launch(process);
  workspace_.launch({process.pid + 1, "com.apple.Safari", "Safari"});
  workspace_.launch(
      {velmoraPid, bundle_.bundleIdentifier(), "Velmora", launchedBundle_.bundlePath()});
  workspace_.activate(process.pid);
  // The keys that pass the tap reach the Office process; an Escape closes its open menu.
  input_.onDelivered = [this](ProcessId pid, const InputEvent& event) {
    if (pid != office_->process().pid) {
      return;
    }
    if (event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown) {
      office_->click();  // a click anywhere closes Office's open menus
    } else {
      office_->receiveKey(event);
    }
  };
  workspace_.onOpenAddress = [](const std::string& address) {
    std::cout << "  opened " << address << "\n";
    return true;
  };
  // Opening a running application brings it to the front and tells it that it was opened again.
  workspace_.onOpenApplication = [this](const std::string& folder) {
    if (!velmora_ || folder != launchedBundle_.bundlePath()) {
      return false;
    }
    std::cout << "  Velmora opened again\n";
    velmora_->delegate.applicationShouldHandleReopen(false);
    return true;
  };
  alerts_.onShown = [](const AlertContent& alert) {
    std::cout << "  alert: " << alert.messageText << "\n    " << alert.informativeText
              << "\n    buttons:";
    for (const std::string& button : alert.buttons) {
      std::cout << " [" << button << "]";
    }
    std::cout << "\n";
  };
  updates_.onCheck = [] { std::cout << "  the update framework checks for updates\n"; };
  sharing_.onShown = [](const std::vector<SharedItem>& items) {
    std::cout << "  sharing picker:";
    for (const SharedItem& item : items) {
      std::cout << "\n    " << item.value;
    }
    std::cout << "\n";
  };
  velmora_ = makeCopy(velmoraPid, launchedBundle_, termination, "Velmora");
}

std::unique_ptr<VelmoraCopy> SimulatedMac::makeCopy(ProcessId pid, const Bundle& bundle,
                                                    TerminationSignal& termination,
                                                    const std::string& name) {
  auto copy = std::make_unique<VelmoraCopy>(
      desk_, pid, bundle, termination,
      ControllerServices{input_, workspace_, accessibility_, defaults_, loops_.clock(),
                         loops_.main(), loops_.session(), shownBadges_, counts_},
      SessionServices{accessibility_, keys_, loops_.clock(), beep_, globalQueue_, workspace_,
                      localizations_},
      options_.process);
  copy->calls.onCall = [name](const std::string& call) {
    std::cout << "  " << (name == "Velmora" ? "" : name + ": ") << call << " (not built yet)\n";
  };
  copy->application.onActivate = [name] { std::cout << "  " << name << " comes to the front\n"; };
  copy->application.onExit = [this, name, pid](int status) {
    std::cout << "  " << name << " ended with status " << status << "\n";
    workspace_.quit(pid);
  };
  return copy;
}

void SimulatedMac::launch() {
  std::cout << "Velmora launches from " << launchedBundle_.bundlePath() << "\n";
  AppDelegate& delegate = velmora_->delegate;
  delegate.applicationDidFinishLaunching();
  // What the engine tells the shell, printed on its way there.
  delegate.controller.onNothingStarted =
      [this, told = delegate.controller.onNothingStarted](const std::string& reason) {
        std::cout << "  notice: " << reason << "\n";
        told(reason);
        saveScreen();
      };
  delegate.controller.onSequenceStarted = [told = delegate.controller.onSequenceStarted] {
    std::cout << "  sequence started\n";
    told();
  };
  delegate.controller.onSequenceRan = [told = delegate.controller.onSequenceRan](OfficeApp app) {
    std::cout << "  sequence completed\n";
    told(app);
  };
  settle();
  report();
  if (exitStatus()) {
    return;
  }
  std::cout << office_->process().name << " is in front; Safari runs behind it.\n";
}

void SimulatedMac::report() {
  if (accessibility_.prompts() > promptsSeen_) {
    promptsSeen_ = accessibility_.prompts();
    std::cout << "  the system asks for the Accessibility permission\n";
  }
  printMenuBar();
  printWhatArrived();
}

void SimulatedMac::printMenuBar() {
  const auto items = statusBar_.items();
  if (items.empty()) {
    return;
  }
  const std::string look = lookOf(*items.front());
  if (look != lastLook_) {
    std::cout << "  menu bar: " << look << "\n";
    lastLook_ = look;
  }
}

bool SimulatedMac::perform(const std::string& line) {
  std::cout << "> " << line << "\n";
  office_->clearEvents();
  const bool noticeWasShown = velmora_->delegate.notice.window().isVisible();
  std::istringstream words(line);
  std::string verb;
  std::string rest;
  words >> verb;
  std::getline(words >> std::ws, rest);
  const bool known = act(lowerCase(verb), rest);
  settle();
  if (!known) {
    std::cout << "  (unknown action)\n";
  }
  if (noticeWasShown && !velmora_->delegate.notice.window().isVisible()) {
    std::cout << "  notice hidden\n";
  }
  report();
  return known;
}

bool SimulatedMac::act(const std::string& verb, const std::string& rest) {
  const std::string what = lowerCase(rest);
  if (menuAction(verb, rest)) {
    return true;
  }
  if (verb == "tap" || verb == "hold" || verb == "press" || verb == "release") {
    std::istringstream words(rest);
    std::string name;
    std::string duration;
    words >> name >> duration;
    const auto modifier = modifierNamed(name);
    const auto held = verb == "hold" ? durationNamed(duration) : std::chrono::nanoseconds{0};
    if (!modifier || !held || (verb != "hold" && !duration.empty())) {
      return false;
    }
    if (verb != "release") {
      input_.press(*modifier);
    }
    passTime(*held);
    if (verb != "press") {
      input_.release(*modifier);
    }
    return true;
  }
  if (verb == "type") {
    return type(rest);
  }
  if (verb == "escape" || verb == "esc") {
    input_.pressKey(desktop::keyCode::escape);
    return rest.empty();
  }
  if (verb == "click" && rest.empty()) {
    input_.click();
    return true;
  }
  if (verb == "right" && what == "click") {
    input_.click(desktop::MouseButton::right);
    return true;
  }
  if (verb == "switch" && what.starts_with("to ")) {
    const auto pid = applicationNamed(workspace_, rest.substr(3));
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
  return rest.empty() && verb.find('+') != std::string::npos && pressWithModifiers(verb);
}

// The actions of the menu bar, the Finder and the system around Velmora.
bool SimulatedMac::menuAction(const std::string& verb, const std::string& rest) {
  const std::string what = lowerCase(rest);
  const auto items = statusBar_.items();
  desktop::HeadlessStatusItem* item = items.empty() ? nullptr : items.front();
  if (verb == "open" && what == "menu") {
    if (!item || !item->openMenu()) {
      std::cout << "  Velmora has no menu\n";
      return true;
    }
    std::cout << desktop::describe(*item->shownMenu());
    return true;
  }
  if (verb == "choose" && !rest.empty()) {
    if (!item || (!item->isMenuOpen() && !item->openMenu())) {
      return false;
    }
    if (!item->choose(rest)) {
      std::cout << "  \"" << rest << "\" cannot be chosen\n";
    }
    return true;
  }
  if ((verb == "command+," || verb == "command+q") && rest.empty() && item && item->isMenuOpen()) {
    item->pressKeyEquivalent(verb.substr(verb.size() - 1));
    return true;
  }
  if (verb == "reopen" && rest.empty()) {
    workspace_.openApplication(launchedBundle_.bundlePath(), {});
    return true;
  }
  if (verb == "launch" && (what == "second copy" || what.starts_with("second copy from "))) {
    launchSecondCopy(what == "second copy" ? launchedBundle_.bundlePath()
                                           : rest.substr(std::string("second copy from ").size()));
    return true;
  }
  if (verb == "answer" && !rest.empty()) {
    return alerts_.answer(rest);
  }
  if (verb == "power" && what == "off") {
    std::cout << "  the system powers off\n";
    workspace_.powerOff();
    settle();
    velmora_->application.terminate();
    return true;
  }
  if (verb == "quit" && rest.empty()) {
    velmora_->application.terminate();
    return true;
  }
  if (verb == "sigterm" && rest.empty()) {
    std::cout << "  SIGTERM\n";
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

void SimulatedMac::launchSecondCopy(const std::string& path) {
  if (secondCopy_) {
    std::cout << "  a second copy was launched already\n";
    return;
  }
  std::cout << "  a second copy launches from " << path << "\n";
  secondBundle_ = std::make_unique<BundleAt>(bundle_, path);
  constexpr ProcessId secondPid = velmoraPid + 1;
  workspace_.launch({secondPid, bundle_.bundleIdentifier(), "Velmora", path});
  secondCopy_ = makeCopy(secondPid, *secondBundle_, secondTermination_, "second copy");
  secondCopy_->delegate.applicationDidFinishLaunching();
}

// "option+shift+H": the modifiers go down in order, the key is pressed, and they come up again
// in the opposite order. A letter names its key; Shift is pressed only when named.
bool SimulatedMac::pressWithModifiers(const std::string& chord) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t plus = chord.find('+', 1); plus != std::string::npos;
       plus = chord.find('+', from + 1)) {
    parts.push_back(chord.substr(from, plus - from));
    from = plus + 1;
  }
  const std::string key = chord.substr(from);
  std::vector<Modifier> modifiers;
  for (const std::string& part : parts) {
    const auto modifier = modifierNamed(part);
    if (!modifier) {
      return false;
    }
    modifiers.push_back(*modifier);
  }
  const auto named = keyNamed(key);
  if (!named && (key.size() != 1 || !desktop::UsLayout::strokeFor(key[0]))) {
    return false;
  }
  for (Modifier modifier : modifiers) {
    input_.press(modifier);
  }
  if (named) {
    input_.pressKey(*named);
  } else {
    input_.type(lowerCase(key));
  }
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
    input_.release(*modifier);
  }
  return true;
}

// One key after another, each handled before the next, as a person types. A letter names its
// key, so "type H" presses the H key without Shift.
bool SimulatedMac::type(const std::string& text) {
  const std::string keys = lowerCase(text);
  for (char key : keys) {
    if (!desktop::UsLayout::strokeFor(key)) {
      return false;
    }
  }
  for (char key : keys) {
    input_.type(std::string(1, key));
    settle();
  }
  return !keys.empty();
}

void SimulatedMac::passTime(std::chrono::nanoseconds duration) {
  loops_.passTime(duration);
}

// The keys and clicks that passed the tap, and what the Office application was asked through
// Accessibility. Keys that reached it are printed where they came from (the keyboard, or Velmora
// posting them), not again as the application records them.
void SimulatedMac::printWhatArrived() {
  for (const RunningApplication& app : workspace_.runningApplications()) {
    const std::vector<InputEvent> received = input_.receivedBy(app.pid);
    for (std::size_t i = eventsSeen_[app.pid]; i < received.size(); ++i) {
      if (received[i].type != EventType::flagsChanged) {
        std::cout << "  " << app.name << " received " << desktop::describe(received[i]) << "\n";
      }
    }
    eventsSeen_[app.pid] = received.size();
  }
  for (const std::string& event : office_->events()) {
    if (!event.starts_with("key ")) {
      std::cout << "  " << office_->process().name << " received " << event << "\n";
    }
  }
  office_->clearEvents();
}

void SimulatedMac::saveScreen() {
  if (options_.png.empty()) {
    return;
  }
  if (desktop::saveScreenSnapshot(windows_, screens_, 0, boxesOf(*office_), options_.png)) {
    std::cout << "  screen saved to " << options_.png << "\n";
  } else {
    std::cerr << "velmora: cannot write " << options_.png << "\n";
  }
}

// The example windows a user can ask for by name; anything else names a fixture file.
desktop::LoadedApplication loadNamedDesktop(const std::string& desktop, Clock& clock) {
  static const std::map<std::string, OfficeApp> examples{{"excel-american", OfficeApp::excel},
                                                         {"word", OfficeApp::word},
                                                         {"powerpoint", OfficeApp::powerPoint}};
  if (desktop.empty()) {
    return desktop::ApplicationFixture::fromJson(desktop::exampleOfficeFixture(OfficeApp::excel),
                                                 clock);
  }
  if (const auto example = examples.find(desktop); example != examples.end()) {
    desktop::ExampleOptions options;
    options.american = true;
    return desktop::ApplicationFixture::fromJson(
        desktop::exampleOfficeFixture(example->second, options), clock);
  }
  return desktop::ApplicationFixture::fromFile(desktop, clock);
}

std::optional<desktop::LoadedApplication> loadDesktop(const Options& options, Clock& clock) {
  desktop::LoadedApplication loaded = loadNamedDesktop(options.desktop, clock);
  if (!loaded.application) {
    std::cerr << "velmora: cannot load the desktop: " << loaded.error << "\n";
    return std::nullopt;
  }
  const RunningApplication process = loaded.application->process();
  if (!recognizing(process.bundleIdentifier)) {
    std::cerr << "velmora: " << process.name << " is not Excel, Word or PowerPoint\n";
    return std::nullopt;
  }
  return loaded;
}

bool nextAction(std::istream& script, std::string& line) {
  while (std::getline(script, line)) {
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (!line.empty() && line.front() != '#') {
      return true;
    }
  }
  return false;
}

// Simulated time: the actions run one after another on this thread; the run ends with the script
// (or when Velmora ends first).
int runSimulated(const Options& options, std::istream& script) {
  SimulatedTime loops;
  auto loaded = loadDesktop(options, loops.clock());
  if (!loaded) {
    return 2;
  }
  desktop::SimulatedTerminationSignal termination(loops.main());
  SimulatedMac mac(options, loaded->application, loops, termination);
  mac.launch();
  std::string line;
  while (!mac.exitStatus() && nextAction(script, line)) {
    mac.perform(line);
  }
  return mac.exitStatus().value_or(0);
}

// Real time: the main loop runs on this thread until Velmora ends; the actions are read on a
// thread of their own and each runs on the main loop, the reader waiting for it to finish.
int runRealTime(const Options& options, std::istream& script) {
  RealTime loops;
  auto loaded = loadDesktop(options, loops.clock());
  if (!loaded) {
    return 2;
  }
  desktop::AsioTerminationSignal termination(loops.loop());
  // Kept to the end of the process: the reader thread may still be waiting for a line then.
  auto* mac = new SimulatedMac(options, loaded->application, loops, termination);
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
  const int status = mac->exitStatus().value_or(0);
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
}  // namespace velmora

int main(int argc, char** argv) {
  return velmora::run(velmora::parse(argc, argv));
}
