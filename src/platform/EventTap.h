#pragma once

#include <functional>
#include <memory>

#include "platform/InputEvent.h"

namespace velmora {

// What a tap's callback does with an event: drop it, or let it go on to the applications (with
// the flags that the callback may have changed).
enum class TapAnswer { pass, swallow };

// Sees each event of the tap's types before any application does; may change its flags.
using TapCallback = std::function<TapAnswer(InputEvent& event)>;

// An installed event tap. The system may switch it off (after a callback that took too long, or
// on some user input); it then sends the callback one event of type tapSwitchedOffByTimeout or
// tapSwitchedOffByUserInput, and events pass it by until it is switched on again. Dropping the
// tap removes it for good, as invalidate() does.
class EventTap {
 public:
  virtual ~EventTap() = default;
  virtual void switchOn() = 0;
  // Removes the tap for good; its callback is not called again.
  virtual void invalidate() = 0;
};

// The system's event taps.
class EventTaps {
 public:
  virtual ~EventTaps() = default;
  // An active tap at the head of the login session's event stream for the types in the mask,
  // switched on from the start. Its callback runs on the main thread. Nothing when the system
  // refuses, as it does while this program lacks the Accessibility permission.
  virtual std::unique_ptr<EventTap> tapSessionHead(EventMask mask, TapCallback callback) = 0;
};

}  // namespace velmora
