#include "shell/ApplicationIcon.h"

#include "platform/Path.h"
#include "shell/MenuBarIcon.h"

namespace velmora {

namespace {

constexpr double kSide = 64;
const Rect kTile{4, 4, 56, 56};
// The menu-bar glyph (18 points, flipped) twice as large, centred on the tile.
constexpr double kGlyphScale = 2;

bool drawIcon(GraphicsContext& context) {
  const Path tile = Path::roundedRect(kTile, 13, 13);
  context.fill(tile, LinearGradient{{0.2, 0.5, 0.92, 1}, {0.08, 0.29, 0.68, 1}}, -90);
  context.saveState();
  context.beginTransparencyLayer();
  context.saveState();
  context.translateBy(kTile.midX() - 9 * kGlyphScale, kTile.midY() + 9 * kGlyphScale);
  context.scaleBy(kGlyphScale, -kGlyphScale);
  const Image& glyph = *menuBarIcon();
  glyph.draw(context, {0, 0, glyph.size.width, glyph.size.height});
  context.restoreState();
  // The glyph's pieces keep their opacities and turn white.
  context.setBlendMode(BlendMode::sourceAtop);
  context.fill(tile, Color::white(1));
  context.endTransparencyLayer();
  context.restoreState();
  return true;
}

}  // namespace

const SharedImage& applicationIcon() {
  static const SharedImage icon = [] {
    auto image = std::make_shared<Image>();
    image->size = {kSide, kSide};
    image->draw = [](GraphicsContext& context, const Rect&) { return drawIcon(context); };
    return SharedImage(image);
  }();
  return icon;
}

}  // namespace velmora
