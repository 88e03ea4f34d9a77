/*
 * Gives googletest PrintTo overloads, so failing assertions show rectangles, colours, appearances
 * and badges as text. They sit in the types' own namespace, where argument-dependent lookup finds
 * them.
 */
#pragma once

#include <ostream>

#include "engine/BadgesView.h"
#include "platform/Appearance.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

// Readable values in test failures; found by argument-dependent lookup.
namespace velmora {

// Example: origin (1, 2) with size 30 by 40 prints "(1, 2, 30 x 40)".
inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << " x "
       << rect.size.height << ")";
}

inline void PrintTo(const Color& color, std::ostream* out) {
  *out << "rgba(" << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha
       << ")";
}

// Both traits are shown, e.g. "dark, high contrast", or just "light".
inline void PrintTo(Appearance appearance, std::ostream* out) {
  *out << (isDark(appearance) ? "dark" : "light")
       << (isHighContrast(appearance) ? ", high contrast" : "");
}

// The frame is printed through the Rect overload above.
inline void PrintTo(const BadgesView::Badge& badge, std::ostream* out) {
  *out << "badge " << badge.keys << " at ";
  PrintTo(badge.frame, out);
}

}  // namespace velmora
