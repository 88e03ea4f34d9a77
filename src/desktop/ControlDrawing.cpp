/*
 * Draws a text box's frame: the background colour fills the box, then a one-unit border is stroked
 * half a unit inside its edge.
 */
#include "desktop/ControlDrawing.h"

#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

void drawTextBox(GraphicsContext& context, const Rect& box, Appearance appearance) {
  context.fill(Path::rect(box), systemColor(SystemColor::textBackground, appearance));
  const Color border = isDark(appearance) ? Color::white(1, 0.2) : Color::black(0.22);
  context.stroke(Path::rect(box.insetBy(0.5, 0.5)), border, 1);
}

}  // namespace velmora::desktop
