#pragma once

#include "platform/Image.h"

namespace velmora {

// The application's icon: the Option-key glyph in white on a blue rounded tile, 64 by 64 points,
// drawn at any size. Made once, at its first use.
const SharedImage& applicationIcon();

}  // namespace velmora
