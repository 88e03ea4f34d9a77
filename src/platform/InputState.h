#pragma once

#include "platform/InputEvent.h"

namespace velmora {

// The state of the keyboard and the mouse for the whole login session, readable without any
// permission.
class InputState {
 public:
  virtual ~InputState() = default;
  // The modifier keys held now.
  virtual EventFlags currentModifierFlags() const = 0;
  // Seconds since the last event of that type from any source; very large when there was none.
  virtual double secondsSinceLastEvent(EventType type) const = 0;
};

}  // namespace velmora
