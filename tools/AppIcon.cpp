// Draws the application's icon, the Option-key glyph of the menu bar on a light rounded square,
// and saves it as a PNG file. The build puts it in the bundle's Resources folder.
// Usage: AppIcon OUTPUT.png

#include <cstdio>

#include "desktop/ImageCanvas.h"
#include "desktop/ImageDrawing.h"
#include "desktop/PangoFonts.h"
#include "platform/Path.h"
#include "shell/MenuBarIcon.h"

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc != 2) {
    std::fprintf(stderr, "usage: AppIcon OUTPUT.png\n");
    return 2;
  }
  constexpr double side = 512;
  const desktop::PangoFonts fonts;
  desktop::ImageCanvas canvas({side, side}, 1, fonts);
  GraphicsContext& context = canvas.context();
  // The square of a Mac icon leaves a tenth of the side free around it for the shadow.
  const Rect square{50, 50, side - 100, side - 100};
  context.saveState();
  context.setShadow({Color::black(0.3), {0, -8}, 20});
  context.fill(Path::roundedRect(square, 90, 90),
               LinearGradient{Color::white(1), Color::white(0.86)}, -90);
  context.restoreState();
  const double glyph = square.width() * 0.62;
  const Image& icon = *menuBarIcon();
  desktop::drawImage(icon, context,
                     {square.midX() - glyph / 2, square.midY() - glyph / 2, glyph, glyph});
  if (!canvas.writePng(argv[1])) {
    std::fprintf(stderr, "AppIcon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
