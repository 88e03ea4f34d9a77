#pragma once

#include <string_view>

#include "platform/Image.h"

namespace velmora::desktop {

// The system's symbols that the program asks for, drawn as template images of 20 by 20 points:
// "gearshape" and "info.circle"; null for any other name.
SharedImage symbolImage(std::string_view name);

}  // namespace velmora::desktop
