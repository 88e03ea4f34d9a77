#pragma once

#include <cstdint>

#include "platform/Workspace.h"

namespace velmora {

using KeyCode = std::uint16_t;

// Posts synthetic keyboard events to one application's process.
class KeyPosting {
 public:
  virtual ~KeyPosting() = default;
  // False when the event cannot be made; nothing is posted then.
  virtual bool postKey(ProcessId pid, KeyCode key, bool down) = 0;
};

}  // namespace velmora
