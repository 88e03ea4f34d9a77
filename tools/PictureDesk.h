#pragma once

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "tools/StillTimers.h"

namespace velmora::tools {

// The headless desktop a picture is taken on: one 1440 x 900 screen below the menu bar, work
// posted to the main thread runs at once, and time stands still.
struct PictureDesk {
  PictureDesk() { windows.setScreens(&screens); }

  StillTimers timers;
  desktop::InlineExecutor mainThread;
  desktop::SimulatedDisplaySettings display;
  desktop::PangoFonts fonts;
  desktop::SimulatedScreens screens{{Screen{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::HeadlessWindowSystem windows{timers, mainThread, display, fonts};
};

}  // namespace velmora::tools
