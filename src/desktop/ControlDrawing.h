#pragma once

#include "platform/Appearance.h"
#include "platform/GraphicsContext.h"

namespace velmora::desktop {

// The frame of a text box: a field's or a bezelled scroll view's sunken border and background.
void drawTextBox(GraphicsContext& context, const Rect& box, Appearance appearance);

}  // namespace velmora::desktop
