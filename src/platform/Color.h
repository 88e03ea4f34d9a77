#pragma once

namespace velmora {

// A colour in device RGB, components and alpha from 0 to 1, not premultiplied.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  bool operator==(const Color&) const = default;

  // A grey level: 0 is black, 1 is white.
  static constexpr Color white(double level, double alpha = 1) {
    return {level, level, level, alpha};
  }
  static constexpr Color black(double alpha = 1) { return {0, 0, 0, alpha}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  constexpr Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
};

}  // namespace velmora
