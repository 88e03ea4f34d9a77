/*
 * Checks how BadgesView paints its badges in each of the four appearances by drawing one badge
 * into a fresh ImageCanvas and reading pixels back. The fixture's draw sets the appearance from
 * the test parameter, shows the keys over identical control rectangles and paints into a new
 * canvas. The helpers then work out what each pixel should be from the same Look: where the
 * outline runs, which colour the gradient gives at a height, and where the device-pixel centres
 * fall. The tests cover the fill gradient, the dimming of typed letters, the fading and lost
 * shadow of a badge that is ruled out, and the centring of capitals at every letter size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "engine/BadgesView.h"
#include "engine/Look.h"
#include "support/Printing.h"

namespace velmora {
namespace {

// Badges drawn with the system's fonts into an image at two device pixels per point, read back
// pixel by pixel. One control, 60 x 40 at (20, 40), gets its badge centred on its lower edge.
class BadgesDrawing : public ::testing::TestWithParam<Appearance> {
 protected:
  // Each point spans 2 device pixels, so pixelCentre and pixelsIn step half a point at a time.
  static constexpr double kScale = 2;
  // Given in points, so the image is 240 x 180 device pixels.
  static constexpr Size kCanvas{120, 90};

  // Each call replaces the view's badges, so badge() and font() afterwards describe the last draw.
  // The returned canvas keeps its pixels, which lets a test compare two draws side by side.
  std::unique_ptr<desktop::ImageCanvas> draw(const std::vector<std::string>& keys,
                                             const std::string& typed,
                                             LetterSize size = LetterSize::medium) {
    view_.setAppearance(GetParam());
    std::vector<Rect> controls;
    // Every key gets the same control rectangle; the tests pass a single key each time, so only
    // one badge is drawn.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      controls.push_back({20, 40, 60, 40});
    }
    view_.show(keys, typed, size, controls);
    // A new canvas on each draw, so no pixels from an earlier draw remain.
    auto canvas = std::make_unique<desktop::ImageCanvas>(kCanvas, kScale, fonts_);
    view_.draw(canvas->context());
    return canvas;
  }

  // Needs at least one badge shown: front() on an empty vector is undefined.
  Rect badge() const { return view_.badges().front().frame; }
  Look look() const { return Look::forAppearance(GetParam()); }
  // In high contrast one point; otherwise half a point, which is exactly one device pixel at scale
  // 2.
  double lineWidth() const { return look().isHighContrast ? 1 : 1 / kScale; }
  Font font() const { return {view_.measures().type, FontWeight::semibold}; }

  // The fill's colour expected at a height, from the gradient across the outline's bounds.
  Color fillAt(double y) const {
    // y grows upward here: the top is maxY less half the line width, which is where the outline's
    // centre line runs. For a frame from 30 to 50 with a 0.5 line, top is 49.75, bottom is 30.25,
    // and y = 40 gives t = 9.75 / 19.5 = 0.5.
    const double top = badge().maxY() - lineWidth() / 2;
    const double bottom = badge().minY() + lineWidth() / 2;
    const double t = (top - y) / (top - bottom);
    const LinearGradient& fill = look().fill;
    // Each channel is interpolated linearly, and alpha is 1, so the fill is expected to be opaque.
    return {fill.start.red + t * (fill.end.red - fill.start.red),
            fill.start.green + t * (fill.end.green - fill.start.green),
            fill.start.blue + t * (fill.end.blue - fill.start.blue), 1};
  }

  // The centre of the device pixel row and column nearest inside the given point.
  static Point pixelCentre(Point p) {
    // Example: x = 40.3 gives floor(80.6) = 80, then 80.5 / 2 = 40.25, the centre of the device
    // column that holds 40.3.
    return {(std::floor(p.x * kScale) + 0.5) / kScale, (std::floor(p.y * kScale) + 0.5) / kScale};
  }

  // The centres of the device pixels in a rectangle.
  static std::vector<Point> pixelsIn(const Rect& area) {
    std::vector<Point> centres;
    // Starts at the area's corner and steps one device pixel at a time, so an area w points wide
    // yields about 2w columns. Each sample is snapped to the centre of the pixel it falls in.
    for (double x = area.minX(); x < area.maxX(); x += 1 / kScale) {
      for (double y = area.minY(); y < area.maxY(); y += 1 / kScale) {
        centres.push_back(pixelCentre({x, y}));
      }
    }
    return centres;
  }

  desktop::PangoFonts fonts_;
  // The view spans the whole canvas, in points.
  BadgesView view_{fonts_, {0, 0, kCanvas.width, kCanvas.height}};
};

// One EXPECT per channel, so a failure reports every channel that is off rather than only the
// first.
void expectColor(const Color& actual, const Color& expected, double tolerance) {
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

TEST_P(BadgesDrawing, FillsFromTheFirstColourAtTheTopToTheSecondAtTheBottom) {
  auto canvas = draw({"A"}, "");
  // Just inside the outline, clear of the letter.
  const Point top = pixelCentre({badge().midX(), badge().maxY() - lineWidth() - 0.01});
  // Compares against fillAt at the snapped pixel centre, not at the point asked for. 2.5/255
  // allows about two and a half 8-bit steps.
  const Point bottom = pixelCentre({badge().midX(), badge().minY() + lineWidth()});
  expectColor(canvas->pixelAt(top), fillAt(top.y), 2.5 / 255);
  expectColor(canvas->pixelAt(bottom), fillAt(bottom.y), 2.5 / 255);
}

TEST_P(BadgesDrawing, DimsTheTypedLettersToTheTypedOpacity) {
  // The same key is drawn whole and with "A" typed. Both badges sit on the same control, so
  // badge() gives one frame for both canvases.
  auto whole = draw({"AB"}, "");
  auto typed = draw({"AB"}, "A");
  // Takes the text to be centred on the badge, so split is where "A" ends and "B" begins.
  const double start = badge().midX() - fonts_.textWidth("AB", font()) / 2;
  const double split = start + fonts_.textWidth("A", font());
  const double end = start + fonts_.textWidth("AB", font());

  // In each letter's part, the pixel that stands out most from the fill when drawn whole.
  auto ratioIn = [&](double from, double to) {
    double best = 0;
    double ratio = 0;
    for (const Point& p : pixelsIn({from, badge().midY() - 4, to - from, 8})) {
      const double full = whole->pixelAt(p).red - fillAt(p.y).red;
      if (std::abs(full) > std::abs(best)) {
        best = full;
        ratio = (typed->pixelAt(p).red - fillAt(p.y).red) / full;
      }
    }
    // Requires strong contrast, so the ratio is never taken over a near-zero difference.
    EXPECT_GT(std::abs(best), 0.5);
    return ratio;
  };
  // The half-point margins on either side of split keep one letter's samples off the other
  // letter's edge pixels.
  EXPECT_NEAR(ratioIn(start, split - 0.5), look().typedOpacity, 0.03);
  EXPECT_NEAR(ratioIn(split + 0.5, end), 1, 0.03);
}

TEST_P(BadgesDrawing, FadesARuledOutBadgeAndDropsItsShadow) {
  // "F" does not begin with the typed "A", so this badge is ruled out.
  auto ruledOut = draw({"F"}, "A");
  // 1.25 points in from the left edge at mid-height, past the outline. Below is one point under
  // the lower edge, where only a shadow could paint.
  const Point inside = pixelCentre({badge().minX() + 1.25, badge().midY()});
  const Point below = pixelCentre({badge().midX(), badge().minY() - 1});
  EXPECT_NEAR(ruledOut->pixelAt(inside).alpha, look().ruledOutOpacity, 1.5 / 255);
  EXPECT_EQ(ruledOut->pixelAt(below).alpha, 0);

  // "AB" still matches "A", so the badge keeps full opacity and its shadow below.
  auto matching = draw({"AB"}, "A");
  EXPECT_NEAR(matching->pixelAt(inside).alpha, 1, 1.0 / 255);
  EXPECT_GT(matching->pixelAt(below).alpha, 0.05);
}

TEST_P(BadgesDrawing, CentresCapitalsOnTheBadge) {
  for (LetterSize::Case size : LetterSize::allCases) {
    auto canvas = draw({"H"}, "", size);
    // Measured after the draw, because font() reads the size from the view's current measures.
    const double width = fonts_.textWidth("H", font());
    const double capHeight = fonts_.metrics(font()).capHeight;
    // The letter's line, a little wider and taller, clear of the outline's corners.
    const Rect band{badge().midX() - width / 2 - 0.5, badge().midY() - capHeight / 2 - 1, width + 1,
                    capHeight + 2};
    // The bounds start inverted, so the first inked pixel sets all four. If nothing is inked, left
    // stays above right and the ASSERT below fails.
    double left = band.maxX();
    double right = band.minX();
    double bottom = band.maxY();
    double top = band.minY();
    for (const Point& p : pixelsIn(band)) {
      // A red difference above 0.3 counts as the letter's ink.
      if (std::abs(canvas->pixelAt(p).red - fillAt(p.y).red) > 0.3) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
      }
    }
    ASSERT_LT(left, right) << "no letter drawn at size " << int{size};
    // Allows 0.75 points, i.e. one and a half device pixels, for the centre of the inked pixels.
    EXPECT_NEAR((left + right) / 2, badge().midX(), 0.75) << "size " << int{size};
    EXPECT_NEAR((bottom + top) / 2, badge().midY(), 0.75) << "size " << int{size};
  }
}

// Runs every test once per appearance. The name generator gives each run a readable name, with
// "unknown" for any value the switch does not list.
INSTANTIATE_TEST_SUITE_P(Looks, BadgesDrawing,
                         ::testing::Values(Appearance::light, Appearance::dark,
                                           Appearance::lightHighContrast,
                                           Appearance::darkHighContrast),
                         [](const ::testing::TestParamInfo<Appearance>& param) {
                           switch (param.param) {
                             case Appearance::light:
                               return "light";
                             case Appearance::dark:
                               return "dark";
                             case Appearance::lightHighContrast:
                               return "lightHighContrast";
                             case Appearance::darkHighContrast:
                               return "darkHighContrast";
                           }
                           return "unknown";
                         });

}  // namespace
}  // namespace velmora
