#pragma once

#include "platform/VisualEffectView.h"

namespace velmora::desktop {

// A backdrop of the headless window system: a translucent fill of the material's colour for its
// appearance, with rounded corners. Nothing behind it is blurred, the active look is the only one
// drawn, and subviews are clipped to their own frames rather than to the corners.
class HeadlessVisualEffectView final : public VisualEffectView {
 public:
  VisualEffectMaterial material() const override { return material_; }
  void setMaterial(VisualEffectMaterial material) override;
  VisualEffectState state() const override { return state_; }
  void setState(VisualEffectState state) override;
  double cornerRadius() const override { return cornerRadius_; }
  void setCornerRadius(double radius) override;
  void draw(GraphicsContext& context) override;

 private:
  VisualEffectMaterial material_ = VisualEffectMaterial::hudWindow;
  VisualEffectState state_ = VisualEffectState::followsWindowActivity;
  double cornerRadius_ = 0;
};

}  // namespace velmora::desktop
