#pragma once

#include "platform/View.h"

namespace velmora {

// The system's translucent materials, numbered as the system numbers them.
enum class VisualEffectMaterial { hudWindow = 13 };

// Whether the material looks active: with its window, always, or never.
enum class VisualEffectState { followsWindowActivity = 0, active = 1, inactive = 2 };

// A backdrop of a translucent, blurred material that the system draws behind its subviews. Made
// by the window system, in the HUD-window material following its window's activity.
class VisualEffectView : public View {
 public:
  virtual VisualEffectMaterial material() const = 0;
  virtual void setMaterial(VisualEffectMaterial material) = 0;
  virtual VisualEffectState state() const = 0;
  virtual void setState(VisualEffectState state) = 0;
  // Rounds the corners of the backdrop's layer and masks its content to them.
  virtual double cornerRadius() const = 0;
  virtual void setCornerRadius(double radius) = 0;
};

}  // namespace velmora
