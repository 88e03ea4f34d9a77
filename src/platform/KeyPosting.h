#pragma once

#include "platform/InputEvent.h"
#include "platform/Workspace.h"

namespace velmora {

// Posts synthetic keyboard events to one application's process.
class KeyPosting {
 public:
  virtual ~KeyPosting() = default;
  // False when the event cannot be made; nothing is posted then.
  virtual bool postKey(ProcessId pid, KeyCode key, bool down) = 0;
  // Posts a key event that this program took from the keyboard, as it came (its flags and
  // characters too). False when it cannot be made. A poster that can only make bare key events
  // posts its key going down.
  virtual bool postEvent(ProcessId pid, const InputEvent& event) {
    return postKey(pid, event.keyCode, true);
  }
};

}  // namespace velmora
