// The velmora program: runs Velmora on a simulated desktop and prints what a user would see.
//
//   velmora [--desktop FILE] [--script FILE] [--png FILE] [--letters-on-disabled]
//
// The desktop is the built-in example (a British-English Excel window in front) unless FILE
// describes another application. Actions come one a line from the script, or from standard
// input: "tap option", "type H", "escape", "click". Lines starting with "#" are comments.
// With --png, each time letters are shown the screen is saved to FILE: the window's elements as
// outlined boxes with their names, and the overlay's badges over them.
#include <fstream>
#include <iostream>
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
#include "desktop/sim/SimulatedScreens.h"
#include "engine/Accessibility.h"
#include "engine/Overlay.h"
#include "engine/Session.h"

namespace velmora {
namespace {

class PrintingBeep final : public SystemBeep {
 public:
  void beep() override { std::cout << "  (beep)\n"; }
};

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

void printBadges(const std::vector<Hint>& badges, const std::string& typed) {
  if (badges.empty()) {
    std::cout << "  letters hidden\n";
    return;
  }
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

std::string upperCase(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

int run(const Options& options) {
  desktop::ManualClock clock;
  desktop::SimulatedAccessibility accessibility;
  desktop::InlineExecutor globalQueue;
  PrintingBeep beep;

  desktop::LoadedApplication loaded =
      options.desktop.empty() ? desktop::ApplicationFixture::fromJson(
                                    desktop::exampleOfficeFixture(OfficeApp::excel), clock)
                              : desktop::ApplicationFixture::fromFile(options.desktop, clock);
  if (!loaded.application) {
    std::cerr << "velmora: cannot load the desktop: " << loaded.error << "\n";
    return 2;
  }
  auto app = loaded.application;
  accessibility.add(app);
  const auto office = recognizing(app->process().bundleIdentifier);
  if (!office) {
    std::cerr << "velmora: " << app->process().name << " is not Excel, Word or PowerPoint\n";
    return 2;
  }
  std::cout << app->process().name << " is in front.\n";

  desktop::PangoFonts fonts;
  desktop::SimulatedScreens screens({{{0, 0, 1440, 900}, 1}});
  desktop::SimulatedDisplaySettings display;
  display.setReducesMotion(true);  // a printed run has no time for fades
  desktop::MemoryDefaults defaults;
  desktop::ManualRunLoop mainLoop;
  desktop::HeadlessWindowSystem windows(mainLoop, mainLoop, display, fonts);
  Overlay overlay(windows, screens, display, defaults, fonts);

  Session session(SessionServices{accessibility, accessibility, clock, beep, globalQueue},
                  options.process);
  bool running = false;
  bool endRequested = false;
  session.onChange = [&](const std::vector<Hint>& badges, const std::string& typed) {
    printBadges(badges, typed);
    endRequested = badges.empty();
    if (badges.empty()) {
      overlay.hide();
    } else {
      overlay.show(badges, typed);
    }
    mainLoop.runPending();
    if (!badges.empty() && !options.png.empty()) {
      if (desktop::saveScreenSnapshot(windows, screens, 0, boxesOf(*app), options.png)) {
        std::cout << "  screen saved to " << options.png << "\n";
      } else {
        std::cerr << "velmora: cannot write " << options.png << "\n";
      }
    }
  };
  session.onComplete = [](OfficeApp) { std::cout << "  sequence completed\n"; };
  session.onAbandoned = [] { std::cout << "  sequence abandoned\n"; };

  std::ifstream scriptFile;
  if (!options.script.empty()) {
    scriptFile.open(options.script);
    if (!scriptFile) {
      std::cerr << "velmora: cannot read the script " << options.script << "\n";
      return 2;
    }
  }
  std::istream& script = options.script.empty() ? std::cin : scriptFile;
  std::string line;
  while (std::getline(script, line)) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::cout << "> " << line << "\n";
    app->clearEvents();
    std::istringstream words(line);
    std::string verb;
    std::string argument;
    words >> verb;
    std::getline(words >> std::ws, argument);
    if (verb == "tap") {
      if (running) {
        session.cancel(true);
        running = false;
      } else {
        running = true;
        session.start(app->process().pid, *office);
      }
    } else if (verb == "type" && running) {
      for (char key : upperCase(argument)) {
        session.type(std::string(1, key));
      }
    } else if (verb == "escape" && running) {
      session.back();
    } else if (verb == "click" && running) {
      session.cancel(false);
      running = false;
    } else if (verb != "type" && verb != "escape" && verb != "click") {
      std::cout << "  (unknown action)\n";
    }
    for (const std::string& event : app->events()) {
      std::cout << "  " << app->process().name << " received " << event << "\n";
    }
    if (running && endRequested) {
      session.cancel(false);  // nothing left to show: the sequence is over
      running = false;
      endRequested = false;
      std::cout << "  sequence ended\n";
    }
  }
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return velmora::run(velmora::parse(argc, argv));
}
