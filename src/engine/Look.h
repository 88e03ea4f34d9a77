#pragma once

#include "platform/Appearance.h"
#include "platform/Color.h"
#include "platform/GraphicsContext.h"

namespace velmora {

// The colours of the badges for one appearance: dark badges on a light system, light ones on a
// dark system, plainer and stronger in the high-contrast forms.
struct Look {
  bool isHighContrast = false;
  // Drawn from top to bottom.
  LinearGradient fill;
  Color edge;
  Color text;
  Shadow shadow;
  // The opacity of the letters already typed.
  double typedOpacity = 1;
  // The opacity of a whole badge whose letters do not begin with the typed letters.
  double ruledOutOpacity = 1;

  static Look forAppearance(Appearance appearance);
};

}  // namespace velmora
