// Saves the application's icon as a PNG file of 512 by 512 pixels. The build puts it in the
// bundle's Resources folder.
// Usage: AppIcon OUTPUT.png

#include <cstdio>

#include "desktop/ImageDrawing.h"
#include "desktop/PangoFonts.h"
#include "shell/ApplicationIcon.h"

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc != 2) {
    std::fprintf(stderr, "usage: AppIcon OUTPUT.png\n");
    return 2;
  }
  const desktop::PangoFonts fonts;
  const Image& icon = *applicationIcon();
  const auto canvas = desktop::renderImage(icon, 512 / icon.size.width, fonts);
  if (!canvas->writePng(argv[1])) {
    std::fprintf(stderr, "AppIcon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
