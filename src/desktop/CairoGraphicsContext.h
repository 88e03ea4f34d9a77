#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "desktop/GObjectPtr.h"
#include "desktop/PangoFonts.h"
#include "platform/GraphicsContext.h"

namespace velmora::desktop {

// A graphics context over a Cairo context whose current matrix already maps user space (y
// upwards, in points) to device pixels. Transparency layers, and drawing while an alpha or a
// shadow is in force, are recorded apart and composited at their end; shadows are blurred in
// device pixels.
class CairoGraphicsContext final : public GraphicsContext {
 public:
  CairoGraphicsContext(cairo_t* cairo, const PangoFonts& fonts);
  ~CairoGraphicsContext() override;
  CairoGraphicsContext(const CairoGraphicsContext&) = delete;
  CairoGraphicsContext& operator=(const CairoGraphicsContext&) = delete;

  void saveState() override;
  void restoreState() override;
  void beginTransparencyLayer() override;
  void endTransparencyLayer() override;
  void setAlpha(double alpha) override;
  void setShadow(const Shadow& shadow) override;
  void translateBy(double dx, double dy) override;
  void scaleBy(double sx, double sy) override;
  void setBlendMode(BlendMode mode) override;
  void setLineCap(LineCap cap) override;
  void clip(const Rect& rect) override;
  void fill(const Path& path, const Color& color) override;
  void fill(const Path& path, const LinearGradient& gradient, double angleDegrees) override;
  void stroke(const Path& path, const Color& color, double lineWidth) override;
  void drawText(const StyledText& text, Point origin) override;
  Size convertToDevice(Size size) const override;
  std::unique_ptr<GraphicsLayer> makeLayer(Size size) const override;
  void drawLayer(const GraphicsLayer& layer, Point origin) override;
  void clear(const Rect& rect) override;

 private:
  struct Effects {
    double alpha = 1;
    std::optional<Shadow> shadow;
    BlendMode blendMode = BlendMode::normal;
    LineCap lineCap = LineCap::butt;
    bool any() const { return alpha != 1 || shadow.has_value(); }
  };
  // A rectangle of device pixels that holds everything drawn so far; empty while left > right.
  struct DeviceBox {
    double left = 0;
    double top = 0;
    double right = -1;
    double bottom = -1;
    bool isEmpty() const { return left > right || top > bottom; }
    void add(const DeviceBox& other);
  };
  // What is drawn apart, on an unbounded recording surface, to be composited at once: a
  // transparency layer, or one drawing operation under an alpha or a shadow.
  struct Recording {
    cairo_t* cairo;
    Effects effects;
    std::size_t depth;
    DeviceBox drawn;
  };

  cairo_t* current() const;
  Recording beginRecording(const Effects& effects) const;
  DeviceBox toDevice(const Rect& userBounds) const;
  // Records that something was drawn within the device box on the current target.
  void noteDrawn(const DeviceBox& box);
  void composite(const Recording& recording);
  // Draws the blurred alpha of the image (placed at left, top in device pixels) in the shadow's
  // colour; gives the device box it covers.
  DeviceBox compositeShadow(cairo_surface_t* image, int left, int top, const Shadow& shadow,
                            double alpha);
  // Runs one drawing operation that stays within the bounds (user space), through a recording
  // when an alpha or a shadow is in force.
  template <typename Draw>
  void drawWithEffects(const Rect& bounds, Draw draw);

  cairo_t* base_;
  const PangoFonts& fonts_;
  GObjectPtr<PangoContext> pango_;
  std::vector<Effects> states_;
  std::vector<Recording> layers_;
};

}  // namespace velmora::desktop
