#include "platform/Path.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// How far along the tangent a cubic Bézier's control points lie to draw a quarter ellipse.
constexpr double kQuarterArc = 0.5522847498;

}  // namespace

Path Path::rect(const Rect& rect) {
  Path path;
  path.moveTo({rect.minX(), rect.minY()});
  path.lineTo({rect.maxX(), rect.minY()});
  path.lineTo({rect.maxX(), rect.maxY()});
  path.lineTo({rect.minX(), rect.maxY()});
  path.close();
  return path;
}

Path Path::roundedRect(const Rect& rect, double radiusX, double radiusY) {
  const double rx = std::clamp(radiusX, 0.0, rect.width() / 2);
  const double ry = std::clamp(radiusY, 0.0, rect.height() / 2);
  if (rx == 0 || ry == 0) {
    return Path::rect(rect);
  }
  const double left = rect.minX();
  const double right = rect.maxX();
  const double bottom = rect.minY();
  const double top = rect.maxY();
  const double kx = rx * kQuarterArc;
  const double ky = ry * kQuarterArc;
  Path path;
  path.moveTo({left + rx, bottom});
  path.lineTo({right - rx, bottom});
  path.curveTo({right - rx + kx, bottom}, {right, bottom + ry - ky}, {right, bottom + ry});
  path.lineTo({right, top - ry});
  path.curveTo({right, top - ry + ky}, {right - rx + kx, top}, {right - rx, top});
  path.lineTo({left + rx, top});
  path.curveTo({left + rx - kx, top}, {left, top - ry + ky}, {left, top - ry});
  path.lineTo({left, bottom + ry});
  path.curveTo({left, bottom + ry - ky}, {left + rx - kx, bottom}, {left + rx, bottom});
  path.close();
  return path;
}

void Path::moveTo(Point to) {
  elements_.emplace_back(MoveTo{to});
}
void Path::lineTo(Point to) {
  elements_.emplace_back(LineTo{to});
}
void Path::curveTo(Point control1, Point control2, Point to) {
  elements_.emplace_back(CurveTo{control1, control2, to});
}
void Path::close() {
  elements_.emplace_back(Close{});
}

Rect Path::bounds() const {
  double left = std::numeric_limits<double>::infinity();
  double bottom = left;
  double right = -left;
  double top = -left;
  auto include = [&](Point p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  };
  for (const Element& element : elements_) {
    if (const auto* move = std::get_if<MoveTo>(&element)) {
      include(move->to);
    } else if (const auto* line = std::get_if<LineTo>(&element)) {
      include(line->to);
    } else if (const auto* curve = std::get_if<CurveTo>(&element)) {
      include(curve->control1);
      include(curve->control2);
      include(curve->to);
    }
  }
  if (left > right) {
    return {};
  }
  return {left, bottom, right - left, top - bottom};
}

}  // namespace velmora
