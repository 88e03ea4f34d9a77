#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>

#include "desktop/CairoGraphicsContext.h"
#include "desktop/PangoFonts.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace velmora::desktop {

// An image in memory to draw on: a size in points at a number of device pixels per point,
// transparent at first, with user space unflipped (origin at the lower left, y upwards).
class ImageCanvas {
 public:
  ImageCanvas(Size points, double scale, const PangoFonts& fonts);
  ~ImageCanvas();
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;

  GraphicsContext& context() { return *context_; }
  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }

  // A device pixel (row 0 at the top), not premultiplied; clear outside the image.
  Color pixel(int column, int row) const;
  // The device pixel that holds the point of user space.
  Color pixelAt(Point point) const;
  bool writePng(const std::filesystem::path& file) const;
  // The pixels, for copying them elsewhere.
  cairo_surface_t* surface() const { return surface_; }

 private:
  double scale_;
  double heightInPoints_;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  std::unique_ptr<CairoGraphicsContext> context_;
};

}  // namespace velmora::desktop
