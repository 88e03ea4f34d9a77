/*
 * Checks the drawn menu bar glyph pixel by pixel against geometry worked out on its own: four
 * quadrilaterals, the second at 0.55 opacity, and in the struck image a diagonal stripe with a
 * cleared gap around it. Each pixel centre of the rendered canvas is mapped back to image points,
 * and points within a margin of any edge are skipped. The test runs for both images at 1x and 2x.
 * A separate test checks that each global icon accessor returns the same image each time and that
 * the two images differ.
 */
#include "shell/MenuBarIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "desktop/ImageDrawing.h"
#include "desktop/PangoFonts.h"

namespace velmora {
namespace {

// The glyph's geometry, worked out apart from the drawing: for a point of the flipped image (y
// downwards), the alpha it must have, or nothing where antialiasing may blur it.
struct Quad {
  std::array<Point, 4> corners;
  double opacity;
};
// The pieces compose in this order, so a point inside both the first quad and the second gets full
// alpha.
const std::array<Quad, 4> pieces{{
    {{{{2, 3}, {7, 3}, {5.25, 6}, {2, 6}}}, 1},
    {{{{7, 3}, {12, 12}, {10.25, 15}, {5.25, 6}}}, 0.55},
    {{{{12, 12}, {16, 12}, {16, 15}, {10.25, 15}}}, 1},
    {{{{11.25, 3}, {16, 3}, {16, 6}, {11.25, 6}}}, 1},
}};

// Projects p onto the line through a and b and clamps t to [0,1], so points past an end measure to
// that end; e.g. p=(0,5), a=(0,0), b=(0,2) gives t=2.5 clamped to 1 and a distance of 3.
double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Inside a convex quadrilateral given in either turning direction.
bool inside(Point p, const Quad& quad) {
  int positive = 0;
  int negative = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point a = quad.corners[i];
    const Point b = quad.corners[(i + 1) % 4];
    // The sign of the cross product tells which side of edge a to b the point lies on; a zero
    // counts as negative, but points that close to an edge are skipped before this is called.
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    (cross > 0 ? positive : negative) += 1;
  }
  // The point is inside when every edge sees it on the same side, which holds whichever way the
  // corners turn.
  return positive == 0 || negative == 0;
}

// In the struck image, the stripe around the diagonal from (2,16) to (16,2) overrides the glyph:
// under 0.75 from it is opaque, and from 0.75 to 2 is empty; farther points fall through to the
// quads.
std::optional<double> expectedAlpha(Point p, bool struck, double margin) {
  if (struck) {
    const double d = distanceToSegment(p, {2, 16}, {16, 2});
    if (std::abs(d - 0.75) < margin || std::abs(d - 2) < margin) {
      return std::nullopt;
    }
    if (d < 0.75) {
      return 1;
    }
    if (d < 2) {
      return 0;  // the cleared gap
    }
  }
  double alpha = 0;
  for (const Quad& quad : pieces) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (distanceToSegment(p, quad.corners[i], quad.corners[(i + 1) % 4]) < margin) {
        return std::nullopt;
      }
    }
    if (inside(p, quad)) {
      // Source-over composition; e.g. inside the first quad (1) and then the second (0.55) gives
      // 0.55 + 1 * 0.45 = 1.
      alpha = quad.opacity + alpha * (1 - quad.opacity);
    }
  }
  return alpha;
}

class MenuBarIconTest : public ::testing::TestWithParam<std::tuple<bool, double>> {};

TEST_P(MenuBarIconTest, PixelsFollowTheGeometry) {
  const auto [struck, scale] = GetParam();
  const SharedImage image = drawMenuBarIcon(struck);
  EXPECT_EQ(image->size, (Size{18, 18}));
  EXPECT_TRUE(image->isFlipped);
  EXPECT_TRUE(image->isTemplate);
  desktop::PangoFonts fonts;
  const auto canvas = desktop::renderImage(*image, scale, fonts);
  ASSERT_EQ(canvas->pixelWidth(), static_cast<int>(18 * scale));
  int compared = 0;
  for (int row = 0; row < canvas->pixelHeight(); ++row) {
    for (int column = 0; column < canvas->pixelWidth(); ++column) {
      // Row 0 is the top, as y of the flipped image.
      const Point centre{(column + 0.5) / scale, (row + 0.5) / scale};
      // The margin of 0.75 / scale image points is always 0.75 pixels; e.g. at 2x the pixel at
      // column 3, row 5 has its centre at (1.75, 2.75) and a margin of 0.375.
      const auto alpha = expectedAlpha(centre, struck, 0.75 / scale);
      if (!alpha) {
        continue;
      }
      ++compared;
      const Color pixel = canvas->pixel(column, row);
      ASSERT_NEAR(pixel.alpha, *alpha, 0.02) << "at " << centre.x << "," << centre.y;
      // Colour is checked only where coverage is visible, and there the red channel must be zero.
      if (pixel.alpha > 0.02) {
        EXPECT_NEAR(pixel.red, 0, 0.02);
      }
    }
  }
  // Most pixels lie clear of every edge, even at 1x.
  EXPECT_GT(compared, canvas->pixelWidth() * canvas->pixelHeight() / 3);
}

INSTANTIATE_TEST_SUITE_P(BothImagesAtBothScales, MenuBarIconTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0, 2.0)));

// Repeated calls return the same image, and the plain and struck icons are different objects.
TEST(MenuBarIconGlobalsTest, MadeOnceAndKept) {
  EXPECT_EQ(menuBarIcon(), menuBarIcon());
  EXPECT_EQ(menuBarIconOff(), menuBarIconOff());
  EXPECT_NE(menuBarIcon(), menuBarIconOff());
}

}  // namespace
}  // namespace velmora
