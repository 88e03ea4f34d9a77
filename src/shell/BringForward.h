#pragma once

#include "platform/Window.h"
#include "platform/WindowSystem.h"

namespace velmora {

// Brings one of our windows forward once its content is laid out: centred when it was not on
// screen already; with the keyboard (Velmora made active), or else in front of the application
// the user is in without taking the keyboard from it.
inline void bringForward(Window& window, WindowSystem& windows, bool wasOnScreen,
                         bool takingKeyboard) {
  if (!wasOnScreen) {
    window.center();
  }
  if (takingKeyboard) {
    windows.activateIgnoringOtherApps();
    window.makeKeyAndOrderFront();
  } else {
    window.orderFrontRegardless();
  }
}

}  // namespace velmora
