/*
 * Implements the graphics context over Cairo. Every call draws on the current target, which is the
 * base context or, inside a transparency layer, that layer's recording. A stack of effect states
 * (alpha, shadow, blend mode, line cap) runs beside Cairo's own save stack, and each layer adds a
 * fresh default entry. When an alpha or a shadow is in force, a drawing operation is recorded
 * apart. composite then rasterises only the device box that was drawn, paints its blurred shadow
 * and then the image with the alpha. Layers made for drawing elsewhere are image canvases whose
 * painted area is found by scanning their alpha.
 */
#include "desktop/CairoGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "desktop/AlphaBlur.h"
#include "desktop/ImageCanvas.h"
#include "platform/Precondition.h"

namespace velmora::desktop {

namespace {

// Builds the path in Cairo from nothing; any element that is not a move, line or curve closes the
// current subpath.
void setPath(cairo_t* cairo, const Path& path) {
  cairo_new_path(cairo);
  for (const Path::Element& element : path.elements()) {
    if (const auto* move = std::get_if<Path::MoveTo>(&element)) {
      cairo_move_to(cairo, move->to.x, move->to.y);
    } else if (const auto* line = std::get_if<Path::LineTo>(&element)) {
      cairo_line_to(cairo, line->to.x, line->to.y);
    } else if (const auto* curve = std::get_if<Path::CurveTo>(&element)) {
      cairo_curve_to(cairo, curve->control1.x, curve->control1.y, curve->control2.x,
                     curve->control2.y, curve->to.x, curve->to.y);
    } else {
      cairo_close_path(cairo);
    }
  }
}

void setSource(cairo_t* cairo, const Color& color) {
  cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

// The normal mode, Cairo's default compositing, falls out of the switch to OVER.
cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::clear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::sourceAtop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::copy:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::normal:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}

// Device pixels per user-space unit, for lengths that do not follow the direction of the matrix.
double deviceScale(cairo_t* cairo) {
  // Example: under a matrix of scale(2, -2), (1, 1) becomes (2, -2); the product's magnitude is 4,
  // and its root gives 2 device pixels per unit.
  double dx = 1;
  double dy = 1;
  cairo_user_to_device_distance(cairo, &dx, &dy);
  return std::sqrt(std::abs(dx * dy));
}

// A layer is an image canvas of its own.
class CairoGraphicsLayer final : public GraphicsLayer {
 public:
  // The canvas is made at the context's device scale, so its pixels match the device and the layer
  // can be drawn back one to one.
  CairoGraphicsLayer(Size size, double scale, const PangoFonts& fonts)
      : size_(size), canvas_(size, scale, fonts) {}
  // Whoever takes the context may draw: the painted pixels are looked for again.
  GraphicsContext& context() override {
    // The cached painted box is dropped because handing out the context lets new drawing change
    // it.
    painted_.reset();
    return canvas_.context();
  }
  Size size() const override { return size_; }
  cairo_surface_t* surface() const {
    // The flush is needed before the pixel data is read directly, so that pending Cairo drawing is
    // in memory.
    cairo_surface_flush(canvas_.surface());
    return canvas_.surface();
  }

  // Example: scale 2, pixel height 100, columns [4, 20) and rows [10, 30) give x 2, y (100 - 30) /
  // 2 = 35, width 8 and height 10.
  Rect paintedBounds() const override {
    const PixelBox box = paintedPixels();
    const double scale = canvas_.scale();
    // Pixel rows count from the top; user space grows upwards from the bottom.
    return {box.left / scale, (canvas_.pixelHeight() - box.bottom) / scale,
            (box.right - box.left) / scale, (box.bottom - box.top) / scale};
  }

  // The painted pixels as columns [left, right) and rows [top, bottom) from the top left.
  struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  // The scan runs at most once between calls to context().
  PixelBox paintedPixels() const {
    if (!painted_) {
      painted_ = findPaintedPixels();
    }
    return *painted_;
  }

 private:
  PixelBox findPaintedPixels() const {
    cairo_surface_t* image = surface();
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // The box starts inverted, so that the first painted pixel sets all four edges.
    PixelBox box{canvas_.pixelWidth(), canvas_.pixelHeight(), 0, 0};
    for (int row = 0; row < canvas_.pixelHeight(); ++row) {
      // Rows are addressed by the stride, which can be wider than the row's pixels.
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + row * stride);
      for (int column = 0; column < canvas_.pixelWidth(); ++column) {
        // The top byte of a native-endian ARGB32 pixel is its alpha; any alpha other than zero
        // counts as painted.
        if ((pixels[column] >> 24) != 0) {
          box.left = std::min(box.left, column);
          box.right = std::max(box.right, column + 1);
          box.top = std::min(box.top, row);
          box.bottom = std::max(box.bottom, row + 1);
        }
      }
    }
    // When nothing is painted, left stays at the width and right at 0, and the all-zero box is
    // given instead.
    return box.left < box.right ? box : PixelBox{};
  }

  Size size_;
  ImageCanvas canvas_;
  mutable std::optional<PixelBox> painted_;
};

}  // namespace

// states_ starts with one default entry, the floor that restoreState never goes below outside a
// layer.
CairoGraphicsContext::CairoGraphicsContext(cairo_t* cairo, const PangoFonts& fonts)
    : base_(cairo), fonts_(fonts), pango_(fonts.makeContext()), states_(1) {}

// Recordings still open are released here; base_ is not destroyed here.
CairoGraphicsContext::~CairoGraphicsContext() {
  for (Recording& layer : layers_) {
    cairo_destroy(layer.cairo);
  }
}

// Empty boxes are skipped, and an empty box is replaced whole, so its -1 sentinels never widen a
// real box.
void CairoGraphicsContext::DeviceBox::add(const DeviceBox& other) {
  if (other.isEmpty()) {
    return;
  }
  if (isEmpty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

cairo_t* CairoGraphicsContext::current() const {
  return layers_.empty() ? base_ : layers_.back().cairo;
}

CairoGraphicsContext::Recording CairoGraphicsContext::beginRecording(const Effects& effects) const {
  // The surface has no extents, so it is unbounded. cairo_create keeps its own reference, so the
  // surface lives as long as the recording context.
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* recording = cairo_create(surface);
  cairo_surface_destroy(surface);
  cairo_matrix_t matrix;
  // The target's matrix is copied so that user coordinates land on the same device pixels in the
  // recording, and composite can place the result by device offsets alone.
  cairo_get_matrix(current(), &matrix);
  cairo_set_matrix(recording, &matrix);
  // depth is the state stack's size when the recording begins; restoreState and
  // endTransparencyLayer check saves inside the layer against it.
  return {recording, effects, states_.size(), {}};
}

CairoGraphicsContext::DeviceBox CairoGraphicsContext::toDevice(const Rect& userBounds) const {
  DeviceBox box;
  // All four corners are mapped, because the matrix flips y; the box is their extent in device
  // space.
  for (Point corner :
       {Point{userBounds.minX(), userBounds.minY()}, Point{userBounds.maxX(), userBounds.minY()},
        Point{userBounds.minX(), userBounds.maxY()}, Point{userBounds.maxX(), userBounds.maxY()}}) {
    double x = corner.x;
    double y = corner.y;
    cairo_user_to_device(current(), &x, &y);
    box.add({x, y, x, y});
  }
  return box;
}

void CairoGraphicsContext::noteDrawn(const DeviceBox& box) {
  // Only recordings track their drawn area, because only recordings are composited afterwards.
  if (!layers_.empty()) {
    layers_.back().drawn.add(box);
  }
}

void CairoGraphicsContext::saveState() {
  cairo_save(current());
  // The top effects are copied, so effects set after a save are undone by the matching restore.
  states_.push_back(states_.back());
}

void CairoGraphicsContext::restoreState() {
  // Example: a layer begun with 3 states has depth 3 and pushes a fourth; a restore inside it
  // needs more than 4 states.
  const std::size_t floor = layers_.empty() ? 1 : layers_.back().depth + 1;
  precondition(states_.size() > floor, "graphics state restored more often than saved");
  cairo_restore(current());
  states_.pop_back();
}

void CairoGraphicsContext::beginTransparencyLayer() {
  // The layer takes the current effects, which are applied once when it is composited. The fresh
  // default state pushed after it keeps drawing inside the layer from being faded or shadowed a
  // second time.
  layers_.push_back(beginRecording(states_.back()));
  states_.emplace_back();
}

void CairoGraphicsContext::endTransparencyLayer() {
  precondition(!layers_.empty() && states_.size() == layers_.back().depth + 1,
               "transparency layer ended without its beginning or with a state still saved");
  // The copy is taken before the pop, so current() is the enclosing target when composite draws
  // onto it.
  Recording layer = layers_.back();
  layers_.pop_back();
  states_.pop_back();
  composite(layer);
  cairo_destroy(layer.cairo);
}

void CairoGraphicsContext::setAlpha(double alpha) {
  states_.back().alpha = std::clamp(alpha, 0.0, 1.0);
}

void CairoGraphicsContext::setShadow(const Shadow& shadow) {
  states_.back().shadow = shadow;
}

void CairoGraphicsContext::translateBy(double dx, double dy) {
  // The matrix is Cairo's own state, so cairo_save and cairo_restore cover it, not states_.
  cairo_translate(current(), dx, dy);
}

void CairoGraphicsContext::scaleBy(double sx, double sy) {
  cairo_scale(current(), sx, sy);
}

void CairoGraphicsContext::setBlendMode(BlendMode mode) {
  states_.back().blendMode = mode;
}

void CairoGraphicsContext::setLineCap(LineCap cap) {
  states_.back().lineCap = cap;
}

void CairoGraphicsContext::clip(const Rect& rect) {
  cairo_rectangle(current(), rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_clip(current());
}

template <typename Draw>
void CairoGraphicsContext::drawWithEffects(const Rect& bounds, Draw draw) {
  // The draw callbacks may read states_.back() too; stroke takes its line cap from it.
  const Effects& effects = states_.back();
  // A blend mode alone needs no recording: it is set as Cairo's operator, and the save and restore
  // around the draw undo it.
  if (!effects.any()) {
    cairo_save(current());
    cairo_set_operator(current(), cairoOperator(effects.blendMode));
    draw(current());
    cairo_restore(current());
    noteDrawn(toDevice(bounds));
    return;
  }
  Recording recording = beginRecording(effects);
  // The drawn box is taken from the given bounds, not measured. Whatever the operation paints
  // outside them is cut off by composite's image.
  recording.drawn = toDevice(bounds);
  draw(recording.cairo);
  composite(recording);
  cairo_destroy(recording.cairo);
}

// The recording is rasterised once, into an image just large enough for what was drawn; the
// shadow is the blurred alpha of that image.
void CairoGraphicsContext::composite(const Recording& recording) {
  if (recording.drawn.isEmpty()) {
    return;
  }
  // The box is widened to whole pixels: 10.3 to 20.6 gives left 10 and width 21 - 10 = 11.
  const int left = static_cast<int>(std::floor(recording.drawn.left));
  const int top = static_cast<int>(std::floor(recording.drawn.top));
  const int width = static_cast<int>(std::ceil(recording.drawn.right)) - left;
  const int height = static_cast<int>(std::ceil(recording.drawn.bottom)) - top;
  if (width <= 0 || height <= 0) {
    return;
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* painter = cairo_create(image);
  // The source is offset by -left and -top, so device pixel (left, top) of the recording lands at
  // the image's origin.
  cairo_set_source_surface(painter, cairo_get_target(recording.cairo), -left, -top);
  cairo_paint(painter);
  cairo_destroy(painter);

  const Effects& effects = recording.effects;
  cairo_t* target = current();
  // The shadow goes down before the image so that the image lies over it; a shadow colour with no
  // alpha is skipped.
  if (effects.shadow && effects.shadow->color.alpha > 0) {
    noteDrawn(compositeShadow(image, left, top, *effects.shadow, effects.alpha));
  }
  cairo_save(target);
  // The image is in device pixels, so it is placed under the identity matrix.
  cairo_identity_matrix(target);
  cairo_rectangle(target, left, top, width, height);
  cairo_clip(target);
  cairo_set_source_surface(target, image, left, top);
  cairo_paint_with_alpha(target, effects.alpha);
  cairo_restore(target);
  cairo_surface_destroy(image);
  // The box is noted on the enclosing target, so a nested layer's composite covers what was drawn
  // into it.
  noteDrawn({static_cast<double>(left), static_cast<double>(top), static_cast<double>(left + width),
             static_cast<double>(top + height)});
}

CairoGraphicsContext::DeviceBox CairoGraphicsContext::compositeShadow(cairo_surface_t* image,
                                                                      int left, int top,
                                                                      const Shadow& shadow,
                                                                      double alpha) {
  cairo_t* target = current();
  // The user space's matrix turns the offset's y upwards into device y downwards.
  double offsetX = shadow.offset.width;
  double offsetY = shadow.offset.height;
  // A distance ignores the translation but takes the scale and the y flip.
  cairo_user_to_device_distance(target, &offsetX, &offsetY);
  // Example: blurRadius 4 at device scale 2 gives sigma 4 and a margin of ceil(12) + 1 = 13
  // pixels.
  const double sigma = shadow.blurRadius * deviceScale(target) / 2;

  const int margin = static_cast<int>(std::ceil(3 * sigma)) + 1;
  const int width = cairo_image_surface_get_width(image) + 2 * margin;
  const int height = cairo_image_surface_get_height(image) + 2 * margin;
  // Painting the image onto an A8 surface keeps only its alpha.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* painter = cairo_create(mask);
  cairo_set_source_surface(painter, image, margin, margin);
  cairo_paint(painter);
  cairo_destroy(painter);
  // The flush before blurAlpha writes the bytes directly, and mark_dirty after it, keep Cairo's
  // view of the mask in step.
  cairo_surface_flush(mask);
  blurAlpha(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask),
            sigma);
  cairo_surface_mark_dirty(mask);

  // The mask is margin pixels larger on each side, so it is moved back by the margin to line up
  // with the image, then by the offset.
  const double x = left - margin + offsetX;
  const double y = top - margin + offsetY;
  cairo_save(target);
  cairo_identity_matrix(target);
  // The shadow's alpha is multiplied by the effects' alpha, so fading a drawing fades its shadow
  // too.
  setSource(target, shadow.color.withAlpha(shadow.color.alpha * alpha));
  cairo_mask_surface(target, mask, x, y);
  cairo_restore(target);
  cairo_surface_destroy(mask);
  // x and y can be fractional, so the box is rounded outwards.
  return {std::floor(x), std::floor(y), std::ceil(x + width), std::ceil(y + height)};
}

void CairoGraphicsContext::fill(const Path& path, const Color& color) {
  drawWithEffects(path.bounds(), [&](cairo_t* cairo) {
    setPath(cairo, path);
    setSource(cairo, color);
    cairo_fill(cairo);
  });
}

void CairoGraphicsContext::fill(const Path& path, const LinearGradient& gradient,
                                double angleDegrees) {
  const Rect bounds = path.bounds();
  // At 0 degrees the gradient runs along +x, and at 90 degrees along +y (upwards). Example: bounds
  // 100 by 50 at 0 degrees give half = 50, from minX to maxX.
  const double angle = angleDegrees * std::numbers::pi / 180;
  const double dx = std::cos(angle);
  const double dy = std::sin(angle);
  // The line through the centre, long enough that both ends meet the bounds' far corners.
  const double half = (std::abs(bounds.width() * dx) + std::abs(bounds.height() * dy)) / 2;
  const Point start{bounds.midX() - dx * half, bounds.midY() - dy * half};
  const Point end{bounds.midX() + dx * half, bounds.midY() + dy * half};
  drawWithEffects(bounds, [&](cairo_t* cairo) {
    // The pattern is made inside the callback, in the user space of whichever context draws; both
    // have the same matrix.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    const Color& a = gradient.start;
    const Color& b = gradient.end;
    cairo_pattern_add_color_stop_rgba(pattern, 0, a.red, a.green, a.blue, a.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, b.red, b.green, b.blue, b.alpha);
    setPath(cairo, path);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
  });
}

void CairoGraphicsContext::stroke(const Path& path, const Color& color, double lineWidth) {
  // Mitred corners reach out further than half the line; a whole line width holds them here.
  const Rect bounds = path.bounds().insetBy(-lineWidth, -lineWidth);
  drawWithEffects(bounds, [&](cairo_t* cairo) {
    setPath(cairo, path);
    setSource(cairo, color);
    cairo_set_line_width(cairo, lineWidth);
    // round selects Cairo's round cap; every other value draws butt.
    cairo_set_line_cap(cairo, states_.back().lineCap == LineCap::round ? CAIRO_LINE_CAP_ROUND
                                                                       : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cairo);
  });
}

void CairoGraphicsContext::drawText(const StyledText& text, Point origin) {
  const double descender = fonts_.metrics(text.font).descender;
  // Generous room around the line for accents, descenders and glyphs that overhang.
  const double size = text.font.size;
  // Example: font size 12 at origin (0, 0) with a text width of 50 gives x from -12 to 62 and y
  // from -12 to 24.
  const Rect bounds{origin.x - size, origin.y - size,
                    fonts_.textWidth(text.text, text.font) + 2 * size, 3 * size};
  drawWithEffects(bounds, [&](cairo_t* cairo) {
    cairo_save(cairo);
    // Text is set with y downwards: turn the axis over at the origin, where the baseline lies
    // -descender above.
    cairo_translate(cairo, origin.x, origin.y);
    cairo_scale(cairo, 1, -1);
    // The Pango context is updated after the flip, so layout uses the transform in force.
    pango_cairo_update_context(cairo, pango_.get());
    auto layout = PangoFonts::layout(pango_.get(), text);
    const double baseline =
        static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    // pango_layout_get_baseline is the distance from the layout's top to its baseline. Starting at
    // descender - baseline puts the baseline at y = descender in the flipped space.
    cairo_move_to(cairo, 0, descender - baseline);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_restore(cairo);
  });
}

Size CairoGraphicsContext::convertToDevice(Size size) const {
  double width = size.width;
  double height = size.height;
  cairo_user_to_device_distance(current(), &width, &height);
  // The y flip makes the height negative, so magnitudes are given.
  return {std::abs(width), std::abs(height)};
}

std::unique_ptr<GraphicsLayer> CairoGraphicsContext::makeLayer(Size size) const {
  // The layer is made at the current device scale, so drawLayer can copy its pixels without
  // resampling.
  return std::make_unique<CairoGraphicsLayer>(size, deviceScale(current()), fonts_);
}

void CairoGraphicsContext::drawLayer(const GraphicsLayer& layer, Point origin) {
  const auto* cairoLayer = dynamic_cast<const CairoGraphicsLayer*>(&layer);
  precondition(cairoLayer != nullptr, "a layer is drawn only by the kind of context that made it");
  const Size size = layer.size();
  // paintedBounds is in the layer's user space, so it is shifted by origin. A layer with nothing
  // painted draws nothing.
  const Rect painted = layer.paintedBounds().offsetBy(origin.x, origin.y);
  if (painted.isEmpty()) {
    return;
  }
  const CairoGraphicsLayer::PixelBox part = cairoLayer->paintedPixels();
  drawWithEffects(painted, [&](cairo_t* cairo) {
    // The layer's top left corner, in whole device pixels so that the copy is exact.
    double left = origin.x;
    // User y grows upwards, so the layer's top edge lies at origin.y plus its height.
    double top = origin.y + size.height;
    cairo_user_to_device(cairo, &left, &top);
    // Whole pixels keep the copy free of resampling.
    left = std::round(left);
    top = std::round(top);
    // Painted through a clip to the painted pixels' box rather than filled as a rectangle: where
    // a clip in force ends within a pixel, a fill meets it on the rasteriser's coarser grid of
    // sub-rows, and the edge's pixels come out a few levels off the part the clip lets through.
    cairo_identity_matrix(cairo);
    cairo_rectangle(cairo, left + part.left, top + part.top, part.right - part.left,
                    part.bottom - part.top);
    cairo_clip(cairo);
    // surface() flushes the canvas before it is used as a source.
    cairo_set_source_surface(cairo, cairoLayer->surface(), left, top);
    cairo_paint(cairo);
  });
}

void CairoGraphicsContext::clear(const Rect& rect) {
  // Clearing bypasses drawWithEffects: it always erases to transparent, whatever alpha, shadow or
  // blend mode is set, and notes no drawn area.
  cairo_t* cairo = current();
  cairo_save(cairo);
  cairo_rectangle(cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cairo);
  cairo_restore(cairo);
}

}  // namespace velmora::desktop
