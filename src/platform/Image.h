#pragma once

#include <functional>
#include <memory>

#include "platform/Geometry.h"
#include "platform/GraphicsContext.h"

namespace velmora {

// An image drawn by code whenever it is shown, at whatever scale the screen asks for. A flipped
// image's handler draws with y downwards from the top-left corner; a template image is tinted by
// the system (only its alpha counts).
struct Image {
  Size size;
  bool isFlipped = false;
  bool isTemplate = false;
  // Draws the image into its rectangle (origin at zero, the image's size); answers whether it
  // drew.
  std::function<bool(GraphicsContext& context, const Rect& rect)> draw;
};

using SharedImage = std::shared_ptr<const Image>;

}  // namespace velmora
