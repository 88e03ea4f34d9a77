#pragma once

namespace velmora {

// The system's look: light or dark, each with a high-contrast form.
enum class Appearance { light, dark, lightHighContrast, darkHighContrast };

inline bool isDark(Appearance appearance) {
  return appearance == Appearance::dark || appearance == Appearance::darkHighContrast;
}
inline bool isHighContrast(Appearance appearance) {
  return appearance == Appearance::lightHighContrast || appearance == Appearance::darkHighContrast;
}

}  // namespace velmora
