/*
 * Builds the 64-point application icon: the menu-bar glyph, scaled up, drawn over a light rounded
 * tile with a thin dark edge. applicationIcon makes the image once, and its draw callback runs
 * drawIcon each time the image is rendered.
 */
#include "shell/ApplicationIcon.h"

#include "platform/Path.h"
#include "shell/MenuBarIcon.h"

namespace velmora {

namespace {

constexpr double kSide = 64;
const Rect kTile{4, 4, 56, 56};

bool drawIcon(GraphicsContext& context) {
  const Path tile = Path::roundedRect(kTile, 10, 10);
  context.fill(tile, LinearGradient{Color::white(1), Color::white(0.86)}, -90);
  context.stroke(tile, Color::black(0.12), 0.5);
  const double glyph = kTile.width() * 0.62;
  context.saveState();
  // The menu-bar glyph is drawn with y downwards from its top-left corner.
  context.translateBy(kTile.midX() - glyph / 2, kTile.midY() + glyph / 2);
  // The glyph box is 62% of the 56-point tile, 34.72 points, so one glyph unit becomes about 1.93
  // points. The negative y scale makes y grow downwards from the box's top edge, which the
  // translation put at 32 + 17.36 = 49.36.
  context.scaleBy(glyph / 18, -glyph / 18);
  const Image& icon = *menuBarIcon();
  icon.draw(context, {0, 0, icon.size.width, icon.size.height});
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
