/*
 * Maps each colour purpose to a fixed colour, with one table for light appearances and one for
 * dark. systemColor uses the dark table when isDark reports the appearance as dark, and the light
 * table otherwise.
 */
#include "desktop/SystemColors.h"

namespace velmora::desktop {

namespace {

// Each case returns a constant; the components given directly are in the range 0 to 1.
Color lightColor(SystemColor color) {
  switch (color) {
    case SystemColor::label:
      return Color::black(0.85);
    case SystemColor::secondaryLabel:
      return Color::black(0.5);
    case SystemColor::tertiaryLabel:
      return Color::black(0.26);
    case SystemColor::quaternaryLabel:
      return Color::black(0.1);
    case SystemColor::systemRed:
      return {1, 0.231, 0.188, 1};
    case SystemColor::controlAccent:
      return {0, 0.478, 1, 1};
    case SystemColor::textBackground:
      return Color::white(1);
    case SystemColor::windowBackground:
      return Color::white(0.925);
    case SystemColor::controlBackground:
      return Color::white(1);
    case SystemColor::separator:
      return Color::black(0.1);
    case SystemColor::link:
      return {0, 0.408, 0.855, 1};
  }
  // This line runs only for a value outside the listed purposes, such as an integer cast to
  // SystemColor.
  return Color::black();
}

Color darkColor(SystemColor color) {
  switch (color) {
    case SystemColor::label:
      return Color::white(1, 0.85);
    case SystemColor::secondaryLabel:
      return Color::white(1, 0.55);
    case SystemColor::tertiaryLabel:
      return Color::white(1, 0.25);
    case SystemColor::quaternaryLabel:
      return Color::white(1, 0.1);
    case SystemColor::systemRed:
      return {1, 0.271, 0.227, 1};
    case SystemColor::controlAccent:
      return {0.039, 0.518, 1, 1};
    case SystemColor::textBackground:
      return Color::white(0.118);
    case SystemColor::windowBackground:
      return Color::white(0.196);
    case SystemColor::controlBackground:
      return Color::white(0.118);
    case SystemColor::separator:
      return Color::white(1, 0.1);
    case SystemColor::link:
      return {0.255, 0.612, 1, 1};
  }
  // The fallback for the dark table, for the same out-of-range values.
  return Color::white(1);
}

}  // namespace

Color systemColor(SystemColor color, Appearance appearance) {
  return isDark(appearance) ? darkColor(color) : lightColor(color);
}

}  // namespace velmora::desktop
