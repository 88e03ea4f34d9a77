#pragma once

#include "platform/Image.h"

namespace velmora {

// The application's icon, as the bundle's: the Option-key glyph of the menu bar on a light rounded
// square, 64 by 64 points. Made once, at its first use.
const SharedImage& applicationIcon();

}  // namespace velmora
