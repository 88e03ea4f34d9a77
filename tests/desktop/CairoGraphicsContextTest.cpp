/*
 * Draws on an image canvas through the Cairo-backed graphics context and reads single pixels back
 * to check how it draws. Points scale to device pixels, y grows upward from the bottom, and a
 * transparency layer composites as one image. Shadows fall by their offset and blur, a restore
 * ends alpha and shadow, gradients follow their angle, text ranges take their own colour, and a
 * clipped layer covers an edge pixel in part. Each fixture owns its Pango fonts and a 40 x 40
 * point canvas at 2 device pixels per point, which is 80 x 80 pixels.
 */
#include "desktop/CairoGraphicsContext.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "support/Printing.h"

namespace velmora {
namespace {

// A 40 x 40 point canvas at two device pixels per point.
class CairoDrawing : public ::testing::Test {
 protected:
  GraphicsContext& context() { return canvas_.context(); }

  desktop::PangoFonts fonts_;
  // The fonts are declared first, so they exist when the canvas is built with a reference to them.
  desktop::ImageCanvas canvas_{{40, 40}, 2, fonts_};
};

TEST_F(CairoDrawing, ConvertsPointsToDevicePixels) {
  // At scale 2 a 1 x 1 point size becomes 2 x 2 device pixels, and the 40 point width becomes 80
  // pixels.
  EXPECT_EQ(context().convertToDevice({1, 1}), (Size{2, 2}));
  EXPECT_EQ(canvas_.pixelWidth(), 80);
}

TEST_F(CairoDrawing, KeepsUserSpaceUnflipped) {
  // The rect covers y 0 to 10 points. Because y grows upward, that is the bottom 20 pixel rows, so
  // row 79 from the top is filled and row 0 is not.
  context().fill(Path::rect({0, 0, 40, 10}), Color::black());
  EXPECT_EQ(canvas_.pixel(0, 79).alpha, 1);  // bottom row
  EXPECT_EQ(canvas_.pixel(0, 0).alpha, 0);   // top row
}

TEST_F(CairoDrawing, CompositesATransparencyLayerAsOneImage) {
  context().saveState();
  context().setAlpha(0.5);
  context().beginTransparencyLayer();
  // The two fills overlap from x 10 to 20. Inside the layer both are opaque, so the layer shows at
  // 0.5 over the overlap and beside it alike.
  context().fill(Path::rect({0, 20, 20, 20}), Color::black());
  context().fill(Path::rect({10, 20, 20, 20}), Color::black());
  context().endTransparencyLayer();
  // Without a layer, each fill is faded on its own and the overlap darkens.
  context().fill(Path::rect({0, 0, 20, 10}), Color::black());
  context().fill(Path::rect({10, 0, 20, 10}), Color::black());
  context().restoreState();

  EXPECT_NEAR(canvas_.pixelAt({15, 30}).alpha, 0.5, 1.0 / 255);
  EXPECT_NEAR(canvas_.pixelAt({5, 30}).alpha, 0.5, 1.0 / 255);
  // Outside a layer each 0.5 fill composites on its own, so where they meet the alpha is 0.5 + 0.5
  // x (1 - 0.5) = 0.75.
  EXPECT_NEAR(canvas_.pixelAt({15, 5}).alpha, 0.75, 1.0 / 255);
}

TEST_F(CairoDrawing, CastsABlurredShadowDownwardsByItsOffset) {
  context().saveState();
  // The offset of (0, -1) moves the shadow one point down, because y grows upward. The blur is 3.
  context().setShadow({Color::black(0.6), {0, -1}, 3});
  context().fill(Path::rect({10, 10, 20, 20}), Color::white(1));
  context().restoreState();

  // Samples 0.75 points below the square's bottom edge at y 10 and above its top edge at y 30. The
  // shifted shadow reaches further below.
  const double below = canvas_.pixelAt({20, 9.25}).alpha;
  const double above = canvas_.pixelAt({20, 30.75}).alpha;
  EXPECT_GT(below, above);
  EXPECT_GT(above, 0);
  // The blur spreads the 0.6 shadow alpha, so even next to the edge it stays below 0.6.
  EXPECT_LT(below, 0.6);
  // At y 3, which is 6 points below the shadow's shifted edge at 9, the blurred shadow has faded
  // to nothing.
  EXPECT_EQ(canvas_.pixelAt({20, 3}).alpha, 0);
  // The shape itself is drawn over its shadow.
  EXPECT_EQ(canvas_.pixelAt({20, 20}), Color::white(1));
}

TEST_F(CairoDrawing, RestoringTheStateEndsTheAlphaAndTheShadow) {
  context().saveState();
  context().setAlpha(0.3);
  context().setShadow({Color::black(), {0, -1}, 3});
  context().restoreState();
  context().fill(Path::rect({10, 10, 20, 20}), Color::white(1));
  // Both the alpha and the shadow were set after the save, so the restore drops them. The fill is
  // opaque and nothing falls below it.
  EXPECT_EQ(canvas_.pixelAt({20, 20}).alpha, 1);
  EXPECT_EQ(canvas_.pixelAt({20, 9.25}).alpha, 0);
}

TEST_F(CairoDrawing, RunsAGradientAlongItsAngle) {
  const LinearGradient blackToWhite{Color::black(), Color::white(1)};
  // At angle 0 the gradient runs left to right. At -90 it runs downward, black at the strip's top
  // (y 40) and white at its bottom (y 20).
  context().fill(Path::rect({0, 0, 40, 20}), blackToWhite, 0);
  context().fill(Path::rect({0, 20, 40, 20}), blackToWhite, -90);
  EXPECT_LT(canvas_.pixelAt({1, 10}).red, 0.1);
  EXPECT_GT(canvas_.pixelAt({39, 10}).red, 0.9);
  EXPECT_LT(canvas_.pixelAt({20, 39}).red, 0.1);
  EXPECT_GT(canvas_.pixelAt({20, 21}).red, 0.9);
}

TEST_F(CairoDrawing, ColoursTextRangesOnTheirOwn) {
  const Font font{20, FontWeight::bold};
  // half is the width of one H, since both glyphs are the same. The range {1, 1} colours only the
  // second H red.
  const double half = fonts_.textWidth("HH", font) / 2;
  context().drawText({"HH", font, Color::black(), {{1, 1, {1, 0, 0, 1}}}}, {0, 10});
  // Scans a band in half-point steps from y 10 to 30 and keeps the largest red among nearly opaque
  // pixels, so the blended pixels at glyph edges do not count.
  auto reddest = [&](double from, double to) {
    double red = 0;
    for (double x = from; x < to; x += 0.5) {
      for (double y = 10; y < 30; y += 0.5) {
        const Color c = canvas_.pixelAt({x, y});
        if (c.alpha > 0.9) {
          red = std::max(red, c.red);
        }
      }
    }
    return red;
  };
  // A 1 point margin on each side of the boundary between the glyphs keeps the samples of the two
  // ranges apart.
  EXPECT_LT(reddest(0, half - 1), 0.1);
  EXPECT_GT(reddest(half + 1, 2 * half), 0.9);
}

// A clip whose edge falls within a device pixel, and whether the drawing goes into a transparency
// layer first, as a window's views do.
struct ClipEdge {
  double covered;  // the part of the edge's pixel row that the clip lets through
  // Whether the clipped drawing happens inside a transparency layer.
  bool inLayer;
};

class LayerThroughAClip : public ::testing::TestWithParam<ClipEdge> {
 protected:
  desktop::PangoFonts fonts_;
  desktop::ImageCanvas canvas_{{40, 40}, 2, fonts_};
};

TEST_P(LayerThroughAClip, CoversTheEdgesPixelsByThePartTheClipLetsThrough) {
  const auto [covered, inLayer] = GetParam();
  GraphicsContext& context = canvas_.context();
  auto image = context.makeLayer({20, 20});
  image->context().fill(Path::rect({0, 0, 20, 20}), Color::black());
  if (inLayer) {
    context.beginTransparencyLayer();
  }
  context.saveState();
  // The clip's lower edge lies within device row 59 (y from the top), which it covers that much.
  const double edge = 10 + (1 - covered) / 2;
  context.clip({0, edge, 40, 40 - edge});
  // The 20 point layer drawn at x 10 spans device columns 20 to 60, so column 40 lies inside it.
  // Row 58 lies wholly inside the clip and row 60 wholly outside.
  context.drawLayer(*image, {10, 0});
  context.restoreState();
  if (inLayer) {
    context.endTransparencyLayer();
  }
  EXPECT_NEAR(canvas_.pixel(40, 59).alpha, covered, 1.0 / 255);
  EXPECT_EQ(canvas_.pixel(40, 58).alpha, 1);
  EXPECT_EQ(canvas_.pixel(40, 60).alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(EdgesAndLayers, LayerThroughAClip,
                         ::testing::Values(ClipEdge{1.0 / 32, false}, ClipEdge{1.0 / 32, true},
                                           ClipEdge{0.125, true}, ClipEdge{0.3, true},
                                           ClipEdge{0.5, true}, ClipEdge{0.7, true},
                                           ClipEdge{0.875, true}, ClipEdge{31.0 / 32, false},
                                           ClipEdge{31.0 / 32, true}),
                         [](const ::testing::TestParamInfo<ClipEdge>& edge) {
                           // Names each case by its coverage in whole thousandths: 1/32 gives 31,
                           // 0.125 gives 125 and 31/32 gives 968.
                           return std::to_string(static_cast<int>(edge.param.covered * 1000)) +
                                  "Thousandths" + (edge.param.inLayer ? "InALayer" : "");
                         });

}  // namespace
}  // namespace velmora
