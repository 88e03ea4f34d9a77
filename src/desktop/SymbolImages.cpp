/*
 * Builds the two known symbols as shared 20-by-20 template images. Each image's draw fills the
 * shape in black, rebuilding the path on every draw and ignoring the rectangle it is given.
 */
#include "desktop/SymbolImages.h"

#include <cmath>
#include <numbers>

#include "platform/Path.h"

namespace velmora::desktop {

namespace {

constexpr Size kSymbolSize{20, 20};
// How far a cubic curve's control points stand from its ends for a quarter circle.
constexpr double kQuarter = 0.5523;

// A circle, drawn anticlockwise or clockwise: a clockwise circle inside an anticlockwise outline
// leaves a hole.
void addCircle(Path& path, Point centre, double radius, bool clockwise) {
  // The circle is four cubic segments through the right, top, left and bottom points. The sign in
  // turn flips y, which reverses the direction of travel. With radius 3, k is about 1.66.
  const double k = kQuarter * radius;
  const double turn = clockwise ? -1 : 1;
  const Point right{centre.x + radius, centre.y};
  const Point top{centre.x, centre.y + turn * radius};
  const Point left{centre.x - radius, centre.y};
  const Point bottom{centre.x, centre.y - turn * radius};
  path.moveTo(right);
  path.curveTo({right.x, right.y + turn * k}, {top.x + k, top.y}, top);
  path.curveTo({top.x - k, top.y}, {left.x, left.y + turn * k}, left);
  path.curveTo({left.x, left.y - turn * k}, {bottom.x - k, bottom.y}, bottom);
  path.curveTo({bottom.x + k, bottom.y}, {right.x, right.y - turn * k}, right);
  path.close();
}

// The angle is in radians, measured from the +x direction.
Point onCircle(Point centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// A wheel of eight teeth with a round hole.
Path gear() {
  constexpr Point centre{10, 10};
  constexpr int teeth = 8;
  constexpr double outer = 9.2;
  constexpr double root = 7;
  // Eight teeth make each step π/4, that is 45°.
  const double step = 2 * std::numbers::pi / teeth;
  Path path;
  for (int i = 0; i < teeth; ++i) {
    const double middle = step * i;
    // Each tooth has three corners. The first is a root point halfway back towards the previous
    // tooth (22.5° before the middle). The other two are outer points 0.22 × 45°, about 9.9°,
    // either side of the middle. close() joins the last tooth back to the first root point.
    const Point corners[] = {onCircle(centre, root, middle - step * 0.5),
                             onCircle(centre, outer, middle - step * 0.22),
                             onCircle(centre, outer, middle + step * 0.22)};
    if (i == 0) {
      path.moveTo(corners[0]);
    } else {
      path.lineTo(corners[0]);
    }
    path.lineTo(corners[1]);
    path.lineTo(corners[2]);
  }
  path.close();
  // The hole has radius 3 and runs the opposite way to the outline.
  addCircle(path, centre, 3, true);
  return path;
}

// A ring with a small "i" inside.
Path infoCircle() {
  constexpr Point centre{10, 10};
  Path path;
  addCircle(path, centre, 9, false);
  // The inner circle runs the other way to the outer one, leaving a ring 1.4 wide.
  addCircle(path, centre, 7.6, true);
  addCircle(path, {10, 14}, 1.2, false);
  path.moveTo({9.1, 4.8});
  path.lineTo({10.9, 4.8});
  path.lineTo({10.9, 11.6});
  path.lineTo({9.1, 11.6});
  path.close();
  return path;
}

SharedImage templateImage(Path (*shape)()) {
  auto image = std::make_shared<Image>();
  image->size = kSymbolSize;
  image->isTemplate = true;
  image->draw = [shape](GraphicsContext& context, const Rect&) {
    context.fill(shape(), Color::black());
    return true;
  };
  return image;
}

}  // namespace

SharedImage symbolImage(std::string_view name) {
  if (name == "gearshape") {
    // The image is built once, on the first call, and every later call returns the same shared
    // pointer.
    static const SharedImage image = templateImage(gear);
    return image;
  }
  if (name == "info.circle") {
    static const SharedImage image = templateImage(infoCircle);
    return image;
  }
  return nullptr;
}

}  // namespace velmora::desktop
