#pragma once

#include <string>

#include "platform/Window.h"

namespace velmora::desktop {

// A window as a user reads it, for printing: the title, then each shown control on a line of its
// own in the order of the window's views, a horizontal row of controls on one line. Labels give
// their text; text fields and text views their text in brackets, or their placeholder in
// parentheses, with "|" where the keyboard is; check boxes "[x]" or "[ ]" and radio buttons "(•)"
// or "( )" before their title; push buttons their title in brackets. Red text and disabled
// controls say so; hidden views are left out. Every line starts with the indent.
std::string describe(const Window& window, const std::string& indent = "");

}  // namespace velmora::desktop
