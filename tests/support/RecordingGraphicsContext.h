/*
 * Records what a view draws instead of drawing it, as a list of Operations that a test reads whole
 * or filtered by kind. translateBy adds to a running offset, saveState and restoreState push and
 * pop that offset, and each drawing call stores its bounds moved by it. Alpha, shadows, scaling,
 * clipping, blend modes and layers are accepted and dropped, so recorded frames show neither scale
 * nor clip.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/GraphicsContext.h"

namespace velmora::test {

// A drawing context that keeps what is drawn, in the coordinates of the outermost view (the
// translations in force applied), so that a test can compare a drawing with its description.
class RecordingGraphicsContext final : public GraphicsContext {
 public:
  enum class Kind { fill, gradient, stroke, text };

  // A gradient records only its start colour, lineWidth is set only for strokes, and text and font
  // only for text.
  struct Operation {
    Kind kind;
    // The path's bounds, or for text the lower-left corner of its line (size zero).
    Rect where;
    Color color;
    double lineWidth = 0;
    std::string text;
    Font font;
  };

  const std::vector<Operation>& operations() const { return operations_; }
  // The found operations keep the order in which they were drawn.
  std::vector<Operation> ofKind(Kind kind) const {
    std::vector<Operation> found;
    for (const Operation& operation : operations_) {
      if (operation.kind == kind) {
        found.push_back(operation);
      }
    }
    return found;
  }

  void saveState() override { saved_.push_back(offset_); }
  // A restore with nothing saved leaves the offset as it is rather than failing.
  void restoreState() override {
    if (!saved_.empty()) {
      offset_ = saved_.back();
      saved_.pop_back();
    }
  }
  void beginTransparencyLayer() override {}
  void endTransparencyLayer() override {}
  void setAlpha(double) override {}
  void setShadow(const Shadow&) override {}
  // Translations add up. Example: translate by (10, 5), then by (3, 0), and a fill whose bounds
  // start at (0, 0) is recorded at (13, 5).
  void translateBy(double dx, double dy) override {
    offset_.x += dx;
    offset_.y += dy;
  }
  void scaleBy(double, double) override {}
  void setBlendMode(BlendMode) override {}
  void setLineCap(LineCap) override {}
  void clip(const Rect&) override {}

  void fill(const Path& path, const Color& color) override {
    operations_.push_back({Kind::fill, placed(path.bounds()), color, 0, {}, {}});
  }
  void fill(const Path& path, const LinearGradient& gradient, double) override {
    operations_.push_back({Kind::gradient, placed(path.bounds()), gradient.start, 0, {}, {}});
  }
  void stroke(const Path& path, const Color& color, double lineWidth) override {
    operations_.push_back({Kind::stroke, placed(path.bounds()), color, lineWidth, {}, {}});
  }
  void drawText(const StyledText& text, Point origin) override {
    operations_.push_back(
        {Kind::text, placed({origin.x, origin.y, 0, 0}), text.color, 0, text.text, text.font});
  }

  // One point is one device unit, and no layer is made, so layered drawing is never recorded.
  Size convertToDevice(Size size) const override { return size; }
  std::unique_ptr<GraphicsLayer> makeLayer(Size) const override { return nullptr; }
  void drawLayer(const GraphicsLayer&, Point) override {}
  void clear(const Rect&) override {}

 private:
  Rect placed(const Rect& rect) const { return rect.offsetBy(offset_.x, offset_.y); }

  Point offset_;
  std::vector<Point> saved_;
  std::vector<Operation> operations_;
};

}  // namespace velmora::test
