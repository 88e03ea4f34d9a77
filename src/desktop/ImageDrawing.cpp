/*
 * Maps an image's own coordinate box onto a target rectangle, mirroring it first when the image is
 * flipped, and renders images alone onto a fresh canvas.
 */
#include "desktop/ImageDrawing.h"

namespace velmora::desktop {

bool drawImage(const Image& image, GraphicsContext& context, const Rect& rect) {
  if (!image.draw) {
    return false;
  }
  context.saveState();
  context.translateBy(rect.minX(), rect.minY());
  // The image's y = 0 is moved to the rectangle's top and y is mirrored, before the size scaling.
  if (image.isFlipped) {
    context.translateBy(0, rect.height());
    context.scaleBy(1, -1);
  }
  // A 16×16 image into a 32×8 rectangle scales by 2 across and 0.5 up.
  context.scaleBy(rect.width() / image.size.width, rect.height() / image.size.height);
  const bool drew = image.draw(context, Rect{0, 0, image.size.width, image.size.height});
  context.restoreState();
  return drew;
}

std::unique_ptr<ImageCanvas> renderImage(const Image& image, double scale,
                                         const PangoFonts& fonts) {
  auto canvas = std::make_unique<ImageCanvas>(image.size, scale, fonts);
  // The canvas is returned even when the image has no handler; it then stays transparent.
  drawImage(image, canvas->context(), Rect{0, 0, image.size.width, image.size.height});
  return canvas;
}

}  // namespace velmora::desktop
