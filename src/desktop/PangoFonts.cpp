/*
 * Measures and lays out text with Pango on a cairo font map, and caches the results. Every
 * context, the measuring one and those handed out, gets the same setup: 72 dots per inch,
 * unrounded glyph positions and no hinting, so sizes are fractional points. Layouts carry one
 * colour over the whole text with recoloured byte ranges on top. Line heights, metrics and wrapped
 * lines are kept in maps keyed by the font's size, weight and monospacing, with the text and width
 * added for wrapping.
 */
#include "desktop/PangoFonts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace velmora::desktop {

namespace {

PangoWeight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium:
      return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold:
      return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold:
      return PANGO_WEIGHT_BOLD;
  }
  // Reached only for a value outside the listed weights.
  return PANGO_WEIGHT_NORMAL;
}

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};

// The family is only Sans or Monospace; the size is absolute, so 13 points becomes 13 ×
// PANGO_SCALE units.
std::unique_ptr<PangoFontDescription, FontDescriptionFree> describe(const Font& font) {
  std::unique_ptr<PangoFontDescription, FontDescriptionFree> description(
      pango_font_description_new());
  pango_font_description_set_family(description.get(), font.monospaced ? "Monospace" : "Sans");
  pango_font_description_set_weight(description.get(), pangoWeight(font.weight));
  pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
  return description;
}

// Values are clamped to 0…1 and spread over 16 bits: 0.5 gives lround(32767.5) = 32768.
guint16 channel(double value) {
  return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

void addColor(PangoAttrList* attributes, const Color& color, std::size_t start, std::size_t end) {
  PangoAttribute* foreground =
      pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue));
  PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(color.alpha));
  // Both attributes cover the byte range [start, end) and go to the list, which then owns them;
  // change replaces overlapping attributes of the same kind, so a later range overrides the base
  // colour where they meet.
  for (PangoAttribute* attribute : {foreground, alpha}) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_change(attributes, attribute);
  }
}

void setUp(PangoContext* context) {
  // At 72 dots per inch one point is one device unit, and with rounding and hinting off widths
  // stay fractional and do not depend on the target's pixel grid.
  pango_cairo_context_set_resolution(context, 72);
  pango_context_set_round_glyph_positions(context, FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

}  // namespace

PangoFonts::PangoFonts()
    : fontMap_(pango_cairo_font_map_new()),
      measuring_(pango_font_map_create_context(fontMap_.get())) {
  setUp(measuring_.get());
}

GObjectPtr<PangoContext> PangoFonts::makeContext() const {
  // Each caller gets its own context with the same settings as the measuring one, so drawn text
  // matches what was measured.
  GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap_.get()));
  setUp(context.get());
  return context;
}

GObjectPtr<PangoLayout> PangoFonts::layout(PangoContext* context, const StyledText& text) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  pango_layout_set_text(layout.get(), text.text.data(), static_cast<int>(text.text.size()));
  pango_layout_set_font_description(layout.get(), describe(text.font).get());
  PangoAttrList* attributes = pango_attr_list_new();
  addColor(attributes, text.color, 0, text.text.size());
  for (const StyledText::Range& range : text.recoloured) {
    // Ranges are byte offsets, clamped to the text: in a 5-byte text, start 3 with length 10
    // colours [3, 5), and a start past the end colours nothing.
    const std::size_t start = std::min(range.start, text.text.size());
    const std::size_t end = std::min(start + range.length, text.text.size());
    addColor(attributes, range.color, start, end);
  }
  pango_layout_set_attributes(layout.get(), attributes);
  // The layout keeps its own reference to the list, so the local one is dropped.
  pango_attr_list_unref(attributes);
  return layout;
}

double PangoFonts::textWidth(std::string_view text, const Font& font) const {
  auto laidOut = layout(measuring_.get(), StyledText{std::string(text), font, {}, {}});
  PangoRectangle logical;
  pango_layout_get_extents(laidOut.get(), nullptr, &logical);
  // Logical extents are in Pango units: a width of 30720 is 30 points. Widths are measured every
  // time and not kept.
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double PangoFonts::lineHeight(const Font& font) const {
  const auto key = std::make_tuple(font.size, font.weight, font.monospaced);
  if (auto found = lineHeights_.find(key); found != lineHeights_.end()) {
    return found->second;
  }
  // An empty text still yields one line box, whose logical height is the line height kept for that
  // font.
  auto laidOut = layout(measuring_.get(), StyledText{"", font, {}, {}});
  PangoRectangle logical;
  pango_layout_get_extents(laidOut.get(), nullptr, &logical);
  const double height = static_cast<double>(logical.height) / PANGO_SCALE;
  lineHeights_.emplace(key, height);
  return height;
}

std::vector<std::string> PangoFonts::wrappedLines(std::string_view text, const Font& font,
                                                  double width) const {
  // A window's layout asks for the same text at the same width several times over (its fitting
  // size, then each stack around it): the lines are kept rather than measured again.
  auto key = std::make_tuple(std::string(text), font.size, font.weight, font.monospaced, width);
  if (auto found = wrapped_.find(key); found != wrapped_.end()) {
    return found->second;
  }
  // When the map holds wrappedKept entries it is emptied entirely, not entry by entry, before the
  // new result is added.
  if (wrapped_.size() >= wrappedKept) {
    wrapped_.clear();  // texts being typed would otherwise pile up
  }
  std::vector<std::string> lines = measureLines(text, font, width);
  wrapped_.emplace(std::move(key), lines);
  return lines;
}

std::vector<std::string> PangoFonts::measureLines(std::string_view text, const Font& font,
                                                  double width) const {
  auto laidOut = layout(measuring_.get(), StyledText{std::string(text), font, {}, {}});
  // Widths below one point, zero and negatives included, are raised to one; word-and-character
  // wrapping breaks inside a word only when the word alone does not fit.
  pango_layout_set_width(laidOut.get(), static_cast<int>(std::max(1.0, width) * PANGO_SCALE));
  pango_layout_set_wrap(laidOut.get(), PANGO_WRAP_WORD_CHAR);
  std::vector<std::string> lines;
  for (GSList* line = pango_layout_get_lines_readonly(laidOut.get()); line != nullptr;
       line = line->next) {
    const auto* laid = static_cast<PangoLayoutLine*>(line->data);
    // Lines are cut from the caller's text by the byte start and length Pango reports, so "ab\ncd"
    // gives "ab" and "cd".
    std::string piece(text.substr(static_cast<std::size_t>(laid->start_index),
                                  static_cast<std::size_t>(laid->length)));
    // A line break ends its line and is not drawn.
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) {
      piece.pop_back();
    }
    lines.push_back(std::move(piece));
  }
  // An empty text still answers one empty line, so callers always get at least one.
  if (lines.empty()) {
    lines.emplace_back();
  }
  return lines;
}

FontMetrics PangoFonts::metrics(const Font& font) const {
  const auto key = std::make_tuple(font.size, font.weight, font.monospaced);
  if (auto found = metrics_.find(key); found != metrics_.end()) {
    return found->second;
  }
  // The cap height is the ink height of a flat-topped capital above the baseline; the
  // descender is the part of the line box below the baseline.
  auto laidOut = layout(measuring_.get(), StyledText{"H", font, {}, {}});
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(laidOut.get(), &ink, &logical);
  const int baseline = pango_layout_get_baseline(laidOut.get());
  // With baseline 12288, ink top 3072, and a logical box from 0 to 15360, the cap height is 9 and
  // the descender −3, negative since it lies below the baseline.
  FontMetrics measured{static_cast<double>(baseline - ink.y) / PANGO_SCALE,
                       -static_cast<double>(logical.y + logical.height - baseline) / PANGO_SCALE};
  metrics_.emplace(key, measured);
  return measured;
}

}  // namespace velmora::desktop
