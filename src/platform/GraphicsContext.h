#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Fonts.h"
#include "platform/Geometry.h"
#include "platform/Path.h"

namespace velmora {

// A gradient between two colours along a straight line.
struct LinearGradient {
  Color start;
  Color end;
};

// A blurred copy of what is drawn, in the given colour, offset in points (y upwards).
struct Shadow {
  Color color;
  Size offset;
  double blurRadius = 0;
};

// Text on one line in the system font: one colour for all of it, except the ranges given
// (byte offsets into the UTF-8 text) that take colours of their own.
struct StyledText {
  struct Range {
    std::size_t start = 0;
    std::size_t length = 0;
    Color color;
  };
  std::string text;
  Font font;
  Color color;
  std::vector<Range> recoloured;
};

// How what is drawn meets what is there: painted over it, clearing it where it would paint,
// painted only where something is already drawn, keeping its coverage (how a template image takes
// its tint), or put in its place, transparent pixels included.
enum class BlendMode { normal, clear, sourceAtop, copy };

// The ends of a stroked line.
enum class LineCap { butt, round };

class GraphicsContext;

// A transparent image in memory, drawn once through its own context and copied into place as often
// as needed. Its user space is in points with the origin at its lower left, at the device scale of
// the context that made it.
class GraphicsLayer {
 public:
  virtual ~GraphicsLayer() = default;
  virtual GraphicsContext& context() = 0;
  virtual Size size() const = 0;
  // The smallest rectangle in the layer's user space, on its device-pixel grid, that holds every
  // pixel drawn so far; what a copy of the layer changes.
  virtual Rect paintedBounds() const = 0;
};

// Where a view draws: user space in points, origin at the lower left, y upwards. Every drawing
// operation is affected by the state's alpha and shadow; the state is a stack.
class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;

  virtual void saveState() = 0;
  virtual void restoreState() = 0;
  // Everything drawn until the matching end is composited as one image, with the alpha and shadow
  // in force at the beginning; inside the layer both start afresh (alpha 1, no shadow).
  virtual void beginTransparencyLayer() = 0;
  virtual void endTransparencyLayer() = 0;

  virtual void setAlpha(double alpha) = 0;
  virtual void setShadow(const Shadow& shadow) = 0;
  virtual void translateBy(double dx, double dy) = 0;
  virtual void scaleBy(double sx, double sy) = 0;
  // Both are part of the saved state; a blend mode other than normal applies to drawing without
  // an alpha or a shadow in force.
  virtual void setBlendMode(BlendMode mode) = 0;
  virtual void setLineCap(LineCap cap) = 0;
  virtual void clip(const Rect& rect) = 0;

  virtual void fill(const Path& path, const Color& color) = 0;
  // The gradient runs across the path's bounds at the angle in degrees: 0 from left to right,
  // 90 from bottom to top, -90 from top to bottom.
  virtual void fill(const Path& path, const LinearGradient& gradient, double angleDegrees) = 0;
  virtual void stroke(const Path& path, const Color& color, double lineWidth) = 0;
  // Draws the text with the lower left corner of its line at the origin: the baseline lies
  // minus the font's descender above it.
  virtual void drawText(const StyledText& text, Point origin) = 0;

  // A size in user space as device pixels.
  virtual Size convertToDevice(Size size) const = 0;

  // A layer of the size in points at this context's device scale.
  virtual std::unique_ptr<GraphicsLayer> makeLayer(Size size) const = 0;
  // Copies the painted part of a layer made by this kind of context, with the layer's lower left
  // corner at the point, which should lie on the device-pixel grid for an exact copy.
  virtual void drawLayer(const GraphicsLayer& layer, Point origin) = 0;
  // Makes the rectangle fully transparent, whatever the state's alpha and shadow.
  virtual void clear(const Rect& rect) = 0;
};

}  // namespace velmora
