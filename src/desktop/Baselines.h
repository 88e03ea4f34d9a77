#pragma once

#include "desktop/PangoFonts.h"
#include "platform/View.h"

namespace velmora::desktop {

// How far below the view's top edge the first line of its text stands, at its fitting height:
// for labels, buttons and pop-up buttons their text's; for stacks and grids that of their first
// view; zero for a view without text.
double firstBaselineFromTop(const View& view, const PangoFonts& fonts);

}  // namespace velmora::desktop
