#pragma once

#include <cstdint>

namespace velmora::desktop {

// Blurs an 8-bit alpha image in place with three box passes each way, which come close to a
// Gaussian of the given standard deviation in pixels.
void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma);

}  // namespace velmora::desktop
