#pragma once

#include "platform/Appearance.h"
#include "platform/Color.h"
#include "platform/SystemColor.h"

namespace velmora::desktop {

// The colour the headless window system draws for a purpose in an appearance.
Color systemColor(SystemColor color, Appearance appearance);

}  // namespace velmora::desktop
