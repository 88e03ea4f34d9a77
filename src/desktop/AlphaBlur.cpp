#include "desktop/AlphaBlur.h"

#include <cmath>
#include <vector>

namespace velmora::desktop {

namespace {

// One running-sum box pass over `count` values spaced `step` apart; outside is transparent.
void boxPass(std::uint8_t* values, int count, int step, int radius, std::vector<int>& scratch) {
  scratch.assign(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    scratch[static_cast<std::size_t>(i)] = values[i * step];
  }
  // Dividing by the box width is a multiplication in 24-bit fixed point: far cheaper than a
  // division per pixel.
  const std::int64_t scale = ((std::int64_t{1} << 24) + radius) / (2 * radius + 1);
  std::int64_t sum = 0;
  for (int i = 0; i < radius && i < count; ++i) {
    sum += scratch[static_cast<std::size_t>(i)];
  }
  for (int i = 0; i < count; ++i) {
    if (i + radius < count) {
      sum += scratch[static_cast<std::size_t>(i + radius)];
    }
    if (i - radius - 1 >= 0) {
      sum -= scratch[static_cast<std::size_t>(i - radius - 1)];
    }
    values[i * step] = static_cast<std::uint8_t>((sum * scale + (std::int64_t{1} << 23)) >> 24);
  }
}

}  // namespace

void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
  // Three passes of a box of width w have the variance of a Gaussian with 4 sigma^2 = w^2 - 1.
  const int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
  if (radius <= 0) {
    return;
  }
  std::vector<int> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) {
      boxPass(pixels + y * stride, width, 1, radius, scratch);
    }
    for (int x = 0; x < width; ++x) {
      boxPass(pixels + x, height, stride, radius, scratch);
    }
  }
}

}  // namespace velmora::desktop
