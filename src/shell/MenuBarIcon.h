#pragma once

#include "platform/Image.h"

namespace velmora {

// The status item's image: the Option-key glyph in 18 x 18 points, a template image for the menu
// bar to tint. Struck through, a line cuts across it with a cleared gap on either side.
SharedImage drawMenuBarIcon(bool isStruckThrough);

// Each made once, at its first use, and kept for the run.
const SharedImage& menuBarIcon();
const SharedImage& menuBarIconOff();

}  // namespace velmora
