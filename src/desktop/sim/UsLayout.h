#pragma once

#include <optional>
#include <string>

#include "platform/InputEvent.h"

namespace velmora::desktop {

// The virtual key codes of a US keyboard that the simulated keyboard knows.
namespace keyCode {
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode tab = 48;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode deleteKey = 51;
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode command = 55;
inline constexpr KeyCode shift = 56;
inline constexpr KeyCode option = 58;
inline constexpr KeyCode control = 59;
}  // namespace keyCode

// One key to press for a character, and whether Shift must be held for it.
struct KeyStroke {
  KeyCode key = 0;
  bool shift = false;
  bool operator==(const KeyStroke&) const = default;
};

// A plain US layout: letters, digits, punctuation, space, Return, Tab, Delete and Escape. Shift
// gives capitals and the upper symbols ("!" on the "1" key, "+" on the "=" key).
class UsLayout {
 public:
  // The key for an ASCII character; nothing for a character the layout does not have.
  static std::optional<KeyStroke> strokeFor(char character);
  // What the key gives with or without Shift, ignoring every other modifier; empty for a key the
  // layout does not have.
  static std::string characters(KeyCode key, bool shift);
};

}  // namespace velmora::desktop
