#include "desktop/HeadlessVisualEffectView.h"

#include "platform/Path.h"

namespace velmora::desktop {

void HeadlessVisualEffectView::setMaterial(VisualEffectMaterial material) {
  material_ = material;
  setNeedsDisplay();
}

void HeadlessVisualEffectView::setState(VisualEffectState state) {
  state_ = state;
  setNeedsDisplay();
}

void HeadlessVisualEffectView::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  setNeedsDisplay();
}

void HeadlessVisualEffectView::draw(GraphicsContext& context) {
  // The HUD material: a dark or light grey that lets a little of what lies behind show through.
  const Color fill =
      isDark(effectiveAppearance()) ? Color::white(0.16, 0.9) : Color::white(0.94, 0.9);
  context.fill(Path::roundedRect(bounds(), cornerRadius_, cornerRadius_), fill);
}

}  // namespace velmora::desktop
