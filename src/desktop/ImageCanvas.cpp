/*
 * Backs an in-memory ARGB image with a cairo surface and context, flipped so drawing through the
 * wrapped graphics context works in points with y upwards; pixels can then be read back one by one
 * or written out as PNG.
 */
#include "desktop/ImageCanvas.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::desktop {

ImageCanvas::ImageCanvas(Size points, double scale, const PangoFonts& fonts)
    : scale_(scale),
      heightInPoints_(points.height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          static_cast<int>(std::ceil(points.width * scale)),
                                          static_cast<int>(std::ceil(points.height * scale)))),
      cairo_(cairo_create(surface_)) {
  // Device rows run downwards, so the origin moves to the bottom edge and y is mirrored: at 10×5
  // points and scale 2 the surface is 20×10 pixels and user point (0, 5) lands on row 0.
  cairo_translate(cairo_, 0, points.height * scale);
  cairo_scale(cairo_, scale, -scale);
  context_ = std::make_unique<CairoGraphicsContext>(cairo_, fonts);
}

ImageCanvas::~ImageCanvas() {
  // The graphics context was given the cairo handle, so it is released before that handle and the
  // surface.
  context_.reset();
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

int ImageCanvas::pixelWidth() const {
  return cairo_image_surface_get_width(surface_);
}
int ImageCanvas::pixelHeight() const {
  return cairo_image_surface_get_height(surface_);
}

Color ImageCanvas::pixel(int column, int row) const {
  if (column < 0 || row < 0 || column >= pixelWidth() || row >= pixelHeight()) {
    return Color::clear();
  }
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t argb = 0;
  std::memcpy(&argb, data + row * stride + column * 4, sizeof argb);
  // ARGB32 words are premultiplied and native-endian, so each channel is divided by alpha: a word
  // 0x80400000 gives alpha 128/255 ≈ 0.502 and red 0.251 / 0.502 = 0.5.
  const double alpha = static_cast<double>((argb >> 24) & 0xff) / 255;
  if (alpha == 0) {
    return Color::clear();
  }
  auto channel = [&](int shift) {
    return static_cast<double>((argb >> shift) & 0xff) / 255 / alpha;
  };
  return {channel(16), channel(8), channel(0), alpha};
}

Color ImageCanvas::pixelAt(Point point) const {
  // Rows count from the top: with 5 points of height at scale 2, point (1.2, 4.9) reads column 2,
  // row 0.
  return pixel(static_cast<int>(std::floor(point.x * scale_)),
               static_cast<int>(std::floor((heightInPoints_ - point.y) * scale_)));
}

bool ImageCanvas::writePng(const std::filesystem::path& file) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace velmora::desktop
