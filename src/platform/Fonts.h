#pragma once

#include <string_view>

namespace velmora {

enum class FontWeight { regular, medium, semibold, bold };

// The system's user-interface font at a size in points and a weight; its monospaced form sets
// every character at one width.
struct Font {
  double size = 13;
  FontWeight weight = FontWeight::regular;
  bool monospaced = false;
  bool operator==(const Font&) const = default;
};

// What the badges need to place letters: in points, the descender negative (below the baseline).
struct FontMetrics {
  double capHeight = 0;
  double descender = 0;
};

// Measures text set in the system font, without any drawing context.
class Fonts {
 public:
  virtual ~Fonts() = default;
  // The advance width of the text on one line.
  virtual double textWidth(std::string_view text, const Font& font) const = 0;
  virtual FontMetrics metrics(const Font& font) const = 0;
};

}  // namespace velmora
