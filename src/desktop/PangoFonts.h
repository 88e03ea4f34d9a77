#pragma once

#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "desktop/GObjectPtr.h"
#include "platform/Fonts.h"
#include "platform/GraphicsContext.h"

namespace velmora::desktop {

// The system font is the fontconfig "Sans" family. Sizes are absolute, in points, so that one
// point of text is one unit of user space at any device scale; glyph positions are not rounded
// to pixels, so widths measured here are the widths drawn.
class PangoFonts final : public Fonts {
 public:
  PangoFonts();

  double textWidth(std::string_view text, const Font& font) const override;
  FontMetrics metrics(const Font& font) const override;
  // The height of one line of text in the font.
  double lineHeight(const Font& font) const;
  // The text broken into the lines that fit the width: at spaces where it can, else inside a word,
  // and at every line break (which the lines leave out). At least one line, maybe empty.
  std::vector<std::string> wrappedLines(std::string_view text, const Font& font,
                                        double width) const;

  // A drawing context of this font map, set up like the one that measures.
  GObjectPtr<PangoContext> makeContext() const;
  // The text laid out on one line in the given context, with its colours as attributes.
  static GObjectPtr<PangoLayout> layout(PangoContext* context, const StyledText& text);

 private:
  static constexpr std::size_t wrappedKept = 512;

  std::vector<std::string> measureLines(std::string_view text, const Font& font,
                                        double width) const;

  GObjectPtr<PangoFontMap> fontMap_;
  GObjectPtr<PangoContext> measuring_;
  mutable std::map<std::tuple<double, FontWeight, bool>, FontMetrics> metrics_;
  mutable std::map<std::tuple<double, FontWeight, bool>, double> lineHeights_;
  mutable std::map<std::tuple<std::string, double, FontWeight, bool, double>,
                   std::vector<std::string>>
      wrapped_;
};

}  // namespace velmora::desktop
