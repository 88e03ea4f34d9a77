#pragma once

#include <algorithm>

namespace velmora {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// A rectangle given by its origin and size. In Accessibility frames the origin is the top-left
// corner of the first screen and y grows downwards; in window-system frames it is the lower left.
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double width, double height)
      : origin{x, y}, size{width, height} {}

  bool operator==(const Rect&) const = default;

  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midX() const { return (minX() + maxX()) / 2; }
  double midY() const { return (minY() + maxY()) / 2; }
  double width() const { return maxX() - minX(); }
  double height() const { return maxY() - minY(); }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }

  // Half-open containment: a point on the maximum edges is outside, so the zero rectangle holds
  // no point at all.
  bool contains(Point p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  // Whether every point of the other lies inside this one.
  bool contains(const Rect& other) const {
    return minX() <= other.minX() && other.maxX() <= maxX() && minY() <= other.minY() &&
           other.maxY() <= maxY();
  }

  // The common part of two rectangles; the zero rectangle when they do not overlap.
  Rect intersection(const Rect& other) const {
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double top = std::max(minY(), other.minY());
    const double bottom = std::min(maxY(), other.maxY());
    if (right <= left || bottom <= top) {
      return {};
    }
    return {left, top, right - left, bottom - top};
  }

  Rect insetBy(double dx, double dy) const {
    return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
  }
  Rect offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
  }
};

}  // namespace velmora
