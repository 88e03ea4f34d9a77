#pragma once

#include <filesystem>

#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "platform/GraphicsContext.h"
#include "platform/Image.h"

namespace velmora::desktop {

// Draws the image into the rectangle of an unflipped context (y upwards), turning the context
// upside down first for a flipped image; answers what the image's handler answered.
bool drawImage(const Image& image, GraphicsContext& context, const Rect& rect);

// The image drawn alone on a transparent canvas of its size at the scale (device pixels per
// point).
std::unique_ptr<ImageCanvas> renderImage(const Image& image, double scale, const PangoFonts& fonts);

}  // namespace velmora::desktop
