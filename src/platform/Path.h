#pragma once

#include <variant>
#include <vector>

#include "platform/Geometry.h"

namespace velmora {

// An outline to fill or stroke, in the coordinates of the view that draws it (y upwards).
class Path {
 public:
  struct MoveTo {
    Point to;
  };
  struct LineTo {
    Point to;
  };
  struct CurveTo {
    Point control1;
    Point control2;
    Point to;
  };
  struct Close {};
  using Element = std::variant<MoveTo, LineTo, CurveTo, Close>;

  static Path rect(const Rect& rect);
  // A rectangle whose corners are quarter ellipses of the given radii, clamped to half the
  // rectangle's sides.
  static Path roundedRect(const Rect& rect, double radiusX, double radiusY);

  void moveTo(Point to);
  void lineTo(Point to);
  void curveTo(Point control1, Point control2, Point to);
  void close();

  const std::vector<Element>& elements() const { return elements_; }
  // The smallest rectangle that holds every point of the path, control points included.
  Rect bounds() const;

 private:
  std::vector<Element> elements_;
};

}  // namespace velmora
