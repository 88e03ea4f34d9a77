// Draws the first level of a small example Excel window: its toolbar buttons and ribbon tabs as
// outlined boxes, with the overlay's badges over them, and saves the screen as a PNG file.
// Usage: BadgesExample OUTPUT.png [small|medium|large] [light|dark|light-high-contrast|...]

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/ScreenSnapshot.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "engine/LetterSize.h"
#include "engine/Overlay.h"
#include "tools/StillTimers.h"

namespace {

using namespace velmora;

// One control of the example level: the keys shown on its badge, the name printed in its outlined
// box, and where it sits.
struct Control {
  std::string keys;
  std::string name;
  Rect frame;  // Accessibility coordinates
};

// Built on first call and kept. The toolbar buttons sit at y 8 and the tabs at y 44, all inside
// the 560 by 180 screen.
const std::vector<Control>& exampleLevel() {
  static const std::vector<Control> controls{
      {"1", "Save", {96, 8, 44, 22}},          {"2", "Undo", {144, 8, 44, 22}},
      {"3", "Redo", {192, 8, 44, 22}},         {"H", "Home", {16, 44, 56, 24}},
      {"N", "Insert", {76, 44, 56, 24}},       {"JI", "Draw", {136, 44, 52, 24}},
      {"P", "Page Layout", {192, 44, 88, 24}}, {"M", "Formulas", {284, 44, 72, 24}},
      {"A", "Data", {360, 44, 52, 24}},        {"R", "Review", {416, 44, 60, 24}},
      {"W", "View", {480, 44, 52, 24}},
  };
  return controls;
}

// Any other name, including "light" or a misspelling, gives the light appearance.
Appearance appearanceNamed(std::string_view name) {
  if (name == "dark") {
    return Appearance::dark;
  }
  if (name == "dark-high-contrast") {
    return Appearance::darkHighContrast;
  }
  if (name == "light-high-contrast") {
    return Appearance::lightHighContrast;
  }
  return Appearance::light;
}

}  // namespace

// Returns 2 on a usage error and 1 if the PNG cannot be written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [letter size] [appearance]\n", argv[0]);
    return 2;
  }
  desktop::PangoFonts fonts;
  desktop::SimulatedScreens screens({{{0, 0, 560, 180}, 2}});
  desktop::SimulatedDisplaySettings display;
  display.setReducesMotion(true);
  // Arguments are positional, so choosing an appearance also requires giving a letter size.
  if (argc > 3) {
    display.setAppearance(appearanceNamed(argv[3]));
  }
  desktop::MemoryDefaults defaults;
  if (argc > 2) {
    // The letter-size name is stored as given; nothing here checks it.
    defaults.set("letterSize", PropertyValue{std::string(argv[2])});
  }
  tools::StillTimers timers;
  desktop::InlineExecutor mainThread;
  desktop::HeadlessWindowSystem windows(timers, mainThread, display, fonts);
  Overlay overlay(windows, screens, display, defaults, fonts);

  // The first box outlines the window without a label, and the second outlines the ribbon area
  // with one; each control then adds its own labelled box.
  std::vector<desktop::OutlinedBox> boxes{{{8, 0, 544, 172}, ""}, {{8, 72, 544, 92}, "Ribbon"}};
  std::vector<Hint> hints;
  for (const Control& control : exampleLevel()) {
    boxes.push_back({control.frame, control.name});
    hints.push_back({control.keys, control.frame, false, nullptr});
  }
  // The badges are shown before the snapshot so that they appear in the saved image.
  overlay.show(hints, "");
  // Draws screen 0 with the outlined boxes and writes it to the path given first.
  if (!desktop::saveScreenSnapshot(windows, screens, 0, boxes, argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
