#pragma once

#include <string_view>

namespace velmora::desktop {

// A control of the headless window system that takes typed text, as the user types it: each
// change runs the control's onChange.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // Adds the text at the end (the insertion point of the simulated keyboard).
  virtual void insertText(std::string_view text) = 0;
  // Takes away the last character as the user sees it.
  virtual void deleteBackward() = 0;
};

// The text without its last user-perceived character.
std::string_view withoutLastCharacter(std::string_view text);

}  // namespace velmora::desktop
