// The velmora program: runs Velmora on a simulated desktop and prints what a user would see.
//
//   velmora [--desktop NAME|FILE] [--script FILE] [--png FILE] [--letters-on-disabled]
//
// The desktop is the built-in example (a British-English Excel window in front, Safari running
// behind it) unless --desktop names another: "excel-american", "word" or "powerpoint" (American
// English windows made from the tables), or a FILE that describes another Office application. The
// script says what the user does, one action a line; without --script the actions come from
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
//   wait 4s                         let time pass (500ms works too)
//
// Every key and click goes through the simulated keyboard and mouse and the event tap to the
// controller, as on a Mac. The program prints the badges, the notices, the beeps, what was
// counted and what reached the applications. With --png, the screen is saved to FILE each time
// letters or a notice are shown: the Office window's elements as outlined boxes with their names,
// the overlay's badges and the notice panel over them.
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/ScreenSnapshot.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedScreens.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "desktop/sim/UsLayout.h"
#include "engine/Accessibility.h"
#include "engine/Controller.h"
#include "engine/Overlay.h"
#include "reporting/Usage.h"
#include "shell/Notice.h"

namespace velmora {
namespace {

using desktop::Modifier;

struct Options {
  std::string desktop;
  std::string script;
  std::string png;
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

// The program has no network: every report is "not delivered" and stays queued.
Task<bool> deliverNothing(Usage::Report) {
  co_return false;
}

std::unique_ptr<Usage> makeUsage(UserDefaults& defaults) {
  return std::make_unique<Usage>(
      defaults, "0.1.0",
      [] {
        return Usage::SystemVersions{"14.5", "16.86"};
      },
      [](Usage::Time) { return std::nullopt; }, [](Usage::Time) { return false; }, deliverNothing);
}

// A Mac with an Office application in front and Safari behind it, with Velmora listening to the
// keyboard through its event tap. Main thread only.
class SimulatedMac {
 public:
  SimulatedMac(const Options& options, std::shared_ptr<desktop::SimulatedApplication> office,
               desktop::ManualClock& clock);
  SimulatedMac(const SimulatedMac&) = delete;
  SimulatedMac& operator=(const SimulatedMac&) = delete;

  bool startListening() { return controller_.startListening(); }
  // Does what the line says and prints what came of it; false for an action it does not know.
  bool perform(const std::string& line);

 private:
  bool act(const std::string& verb, const std::string& rest);
  bool pressWithModifiers(const std::string& chord);
  bool type(const std::string& text);
  void passTime(std::chrono::nanoseconds duration);
  void settle();
  void printWhatArrived();
  void saveScreen();

  const Options& options_;
  std::shared_ptr<desktop::SimulatedApplication> office_;
  desktop::ManualClock& clock_;
  desktop::ManualRunLoop mainLoop_;
  // The session queue runs here on the main thread whenever the program settles, after every key
  // and action, rather than on a thread of its own: the simulated Office answers at once and its
  // clock only moves when told, so a session thread would race the keyboard (the hand-back after
  // an Escape would look for the menu before Excel had the Escape), and the printed run would
  // differ from one run to the next. The order of the work is the same as on the serial queue.
  desktop::ManualRunLoop sessionQueue_;
  desktop::InlineExecutor globalQueue_;
  desktop::SimulatedAccessibility accessibility_;
  desktop::SimulatedWorkspace workspace_{mainLoop_};
  desktop::SimulatedInput input_{workspace_, accessibility_, clock_};
  PrintingKeys keys_{accessibility_, workspace_};
  PrintingBeep beep_;
  desktop::PangoFonts fonts_;
  // One screen with a menu bar of 25 points and the Dock hidden.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::SimulatedDisplaySettings display_;
  desktop::MemoryDefaults defaults_;
  desktop::HeadlessWindowSystem windows_{mainLoop_, mainLoop_, display_, fonts_};
  Overlay overlay_{windows_, screens_, display_, defaults_, fonts_};
  PrintingOverlay shownBadges_{overlay_, [this] { saveScreen(); }};
  Notice notice_{windows_, screens_, mainLoop_};
  std::unique_ptr<Usage> usage_ = makeUsage(defaults_);
  PrintingCounts counts_{*usage_};
  Controller controller_;
  std::map<ProcessId, std::size_t> eventsSeen_;
};

SimulatedMac::SimulatedMac(const Options& options,
                           std::shared_ptr<desktop::SimulatedApplication> office,
                           desktop::ManualClock& clock)
    : options_(options),
      office_(std::move(office)),
      clock_(clock),
      controller_(ControllerServices{input_, workspace_, accessibility_, defaults_, clock_,
                                     mainLoop_, sessionQueue_, shownBadges_, counts_},
                  SessionServices{accessibility_, keys_, clock_, beep_, globalQueue_},
                  options.process) {
  display_.setReducesMotion(true);  // a printed run has no time for fades
  windows_.moveMouse({720, 450});
  accessibility_.add(office_);
  const RunningApplication& process = office_->process();
  workspace_.launch(process);
  workspace_.launch({process.pid + 1, "com.apple.Safari", "Safari"});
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
  controller_.onSequenceStarted = [] { std::cout << "  sequence started\n"; };
  controller_.onSequenceRan = [](OfficeApp) { std::cout << "  sequence completed\n"; };
  controller_.onNothingStarted = [this](const std::string& reason) {
    std::cout << "  notice: " << reason << "\n";
    notice_.show(reason);
    saveScreen();
  };
  settle();
}

bool SimulatedMac::perform(const std::string& line) {
  std::cout << "> " << line << "\n";
  office_->clearEvents();
  const bool noticeWasShown = notice_.window().isVisible();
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
  if (noticeWasShown && !notice_.window().isVisible()) {
    std::cout << "  notice hidden\n";
  }
  printWhatArrived();
  return known;
}

bool SimulatedMac::act(const std::string& verb, const std::string& rest) {
  const std::string what = lowerCase(rest);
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
    controller_.isOn = what == "on";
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
  clock_.advance(duration);
  mainLoop_.advance(duration);
}

// Runs what the last events set off on the session queue and the main loop until both are idle.
void SimulatedMac::settle() {
  while (sessionQueue_.runPending() + mainLoop_.runPending() > 0) {
  }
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
desktop::LoadedApplication loadDesktop(const std::string& desktop, desktop::ManualClock& clock) {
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

int run(const Options& options) {
  desktop::ManualClock clock;
  desktop::LoadedApplication loaded = loadDesktop(options.desktop, clock);
  if (!loaded.application) {
    std::cerr << "velmora: cannot load the desktop: " << loaded.error << "\n";
    return 2;
  }
  const RunningApplication process = loaded.application->process();
  if (!recognizing(process.bundleIdentifier)) {
    std::cerr << "velmora: " << process.name << " is not Excel, Word or PowerPoint\n";
    return 2;
  }
  std::ifstream scriptFile;
  if (!options.script.empty()) {
    scriptFile.open(options.script);
    if (!scriptFile) {
      std::cerr << "velmora: cannot read the script " << options.script << "\n";
      return 2;
    }
  }
  SimulatedMac mac(options, loaded.application, clock);
  if (!mac.startListening()) {
    std::cerr << "velmora: the event tap cannot be made\n";
    return 2;
  }
  std::cout << process.name << " is in front; Safari runs behind it.\n";
  std::istream& script = options.script.empty() ? std::cin : scriptFile;
  std::string line;
  while (std::getline(script, line)) {
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (!line.empty() && line.front() != '#') {
      mac.perform(line);
    }
  }
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return velmora::run(velmora::parse(argc, argv));
}
