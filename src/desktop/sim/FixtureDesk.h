#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "desktop/sim/SimulatedElement.h"
#include "platform/Workspace.h"

namespace velmora::desktop {

// An element as a fixture describes it, its children held in place.
struct FixtureElement {
  SimulatedElement element{};  // its attributes and behaviours; the tree links stay empty
  bool focused = false;
  bool main = false;
  std::vector<FixtureElement> children{};
};

// A whole application as a fixture describes it, already read: what the example windows are
// built as, so that they need not go through JSON.
struct FixtureDesk {
  RunningApplication process{};
  std::vector<FixtureElement> children{};   // on screen
  std::vector<FixtureElement> offscreen{};  // shown by their openers
  std::vector<std::string> open{};          // ids of off-screen elements open from the start
};

// A fixture's time in seconds as the simulator counts it.
inline std::chrono::nanoseconds fixtureSeconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
}

}  // namespace velmora::desktop
