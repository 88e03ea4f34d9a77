/*
 * Gives the badge colours, shadow and opacities for each system appearance, as one `Look` per
 * case.
 */
#include "engine/Look.h"

namespace velmora {

namespace {

// A black shadow of the given alpha, offset (0, −1), with 3 as its third measure; the dark forms
// use 0.6 and the light forms 0.35.
Shadow shadowOf(double alpha) {
  return {Color::black(alpha), {0, -1}, 3};
}

}  // namespace

Look Look::forAppearance(Appearance appearance) {
  switch (appearance) {
    case Appearance::dark:
      // Fields in declaration order: high contrast, fill gradient, edge, text, shadow, typed
      // opacity, ruled-out opacity.
      return {false,
              {Color::white(1.0), Color::white(0.88)},
              Color::black(0.35),
              Color::black(),
              shadowOf(0.6),
              0.4,
              0.3};
    case Appearance::darkHighContrast:
      // The high-contrast forms raise both opacities, 0.4 to 0.6 and 0.3 to 0.5, and give a flat
      // fill.
      return {true,
              {Color::white(1.0), Color::white(1.0)},
              Color::black(1.0),
              Color::black(),
              shadowOf(0.6),
              0.6,
              0.5};
    case Appearance::light:
      return {false,
              {Color::white(0.27), Color::white(0.12)},
              Color::white(1, 0.18),
              Color::white(1),
              shadowOf(0.35),
              0.4,
              0.3};
    case Appearance::lightHighContrast:
      return {true,
              {Color::white(0), Color::white(0)},
              Color::white(1, 1.0),
              Color::white(1),
              shadowOf(0.35),
              0.6,
              0.5};
  }
  // A value outside the four cases gets the light look.
  return forAppearance(Appearance::light);
}

}  // namespace velmora
