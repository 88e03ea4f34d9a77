/*
 * Renders one simulated screen into an image canvas. The steps are a background fill, then each
 * box moved from Accessibility coordinates into the screen's local coordinates, then the window
 * system's own drawing of that screen's frame. saveScreenSnapshot writes the same canvas as a PNG.
 */
#include "desktop/ScreenSnapshot.h"

#include "platform/Path.h"

namespace velmora::desktop {

namespace {

constexpr Color kDesktop{0.33, 0.42, 0.52, 1};
constexpr Color kBoxFill = Color::white(0.97);
constexpr Color kBoxEdge = Color::white(0.45);
constexpr Color kBoxName = Color::white(0.2);
constexpr Font kNameFont{11, FontWeight::regular};

void drawBox(GraphicsContext& context, const Fonts& fonts, const Rect& box,
             const std::string& name) {
  // The outline is inset by half a point, so the 1-point stroke falls wholly inside the box.
  const Path outline = Path::rect(box.insetBy(0.5, 0.5));
  context.fill(outline, kBoxFill);
  context.stroke(outline, kBoxEdge, 1);
  if (name.empty()) {
    return;
  }
  const FontMetrics metrics = fonts.metrics(kNameFont);
  // The clip keeps a long name inside its box, and restoreState stops the clip from reaching later
  // drawing.
  context.saveState();
  context.clip(box);
  context.drawText({name, kNameFont, kBoxName, {}},
                   {box.minX() + 4, box.midY() - metrics.capHeight / 2 + metrics.descender});
  context.restoreState();
}

}  // namespace

std::unique_ptr<ImageCanvas> snapshotScreen(const HeadlessWindowSystem& windows,
                                            const Screens& screens, std::size_t screenIndex,
                                            const std::vector<OutlinedBox>& boxes) {
  const std::vector<Screen> all = screens.screens();
  // An index past the last screen gives null.
  if (screenIndex >= all.size()) {
    return nullptr;
  }
  const Screen& screen = all[screenIndex];
  auto canvas = std::make_unique<ImageCanvas>(screen.frame.size, screen.scale, windows.fonts());
  GraphicsContext& context = canvas->context();
  const Rect local{0, 0, screen.frame.width(), screen.frame.height()};
  context.fill(Path::rect(local), kDesktop);
  // Accessibility frames grow downwards from the first screen's top edge.
  const double firstHeight = all.front().frame.height();
  for (const OutlinedBox& box : boxes) {
    // For example, with a first screen 900 high and a second screen at x 1440, a box at (1500,
    // 100) with height 50 lands at x 60 and y 900 − 150 − the screen's minY.
    const Rect frame{box.frame.minX() - screen.frame.minX(),
                     firstHeight - box.frame.maxY() - screen.frame.minY(), box.frame.width(),
                     box.frame.height()};
    // Boxes that miss this screen are not drawn.
    if (!frame.intersection(local).isEmpty()) {
      drawBox(context, windows.fonts(), frame, box.name);
    }
  }
  // Windows are drawn last, so they cover the boxes.
  windows.drawArea(context, screen.frame);
  return canvas;
}

bool saveScreenSnapshot(const HeadlessWindowSystem& windows, const Screens& screens,
                        std::size_t screenIndex, const std::vector<OutlinedBox>& boxes,
                        const std::filesystem::path& file) {
  auto canvas = snapshotScreen(windows, screens, screenIndex, boxes);
  return canvas != nullptr && canvas->writePng(file);
}

}  // namespace velmora::desktop
