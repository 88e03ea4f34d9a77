/*
 * Draws a headless status item as a light menu bar strip with its open menu below, onto an image
 * canvas sized to fit both. The cell and menu are measured first with the shared fonts, which sets
 * the canvas size; the bar is then filled across the top, the cell drawn at the left margin, and
 * the menu hung below it. Coordinates are in points with y upwards, so the bar's bottom is the
 * canvas height less the bar height.
 */
#include "desktop/MenuBarSnapshot.h"

#include <algorithm>
#include <string>

#include "desktop/ImageDrawing.h"
#include "platform/Path.h"

namespace velmora::desktop {
namespace {

// Layout sizes in points; colours below are for the light appearance only.
constexpr double kBarHeight = 24;
constexpr double kMargin = 20;
constexpr double kCellPadding = 8;
constexpr double kMenuGap = 3;
constexpr double kMenuPadding = 5;
constexpr double kItemHeight = 22;
constexpr double kSeparatorHeight = 11;
constexpr double kTitleX = 22;
constexpr double kRightPadding = 14;
constexpr double kKeyGap = 28;
constexpr double kMinimumMenuWidth = 160;
constexpr double kShadowRoom = 16;

constexpr Color kBar = Color::white(0.93);
constexpr Color kOpenCell = Color::black(0.12);
constexpr Color kMenuFill = Color::white(0.96);
constexpr Color kMenuEdge = Color::black(0.18);
constexpr Color kText = Color::black(0.85);
constexpr Color kGreyed = Color::black(0.28);
constexpr Color kSeparator = Color::black(0.1);
constexpr Font kMenuFont{13, FontWeight::regular};

// An attributed title picks bold or regular, and its point size when positive; a size of zero or
// less keeps 13.
Font fontOf(const MenuItem& item) {
  if (!item.attributedTitle) {
    return kMenuFont;
  }
  const double size =
      item.attributedTitle->pointSize > 0 ? item.attributedTitle->pointSize : kMenuFont.size;
  return {size, item.attributedTitle->isBold ? FontWeight::bold : FontWeight::regular};
}

const std::string& titleOf(const MenuItem& item) {
  return item.attributedTitle ? item.attributedTitle->text : item.title;
}

// Every byte is uppercased on its own, so "q" becomes "⌘Q"; an item without a key gets an empty
// string and so no key column.
std::string keyOf(const MenuItem& item) {
  if (item.keyEquivalent.empty()) {
    return {};
  }
  std::string key = item.keyEquivalent;
  std::transform(key.begin(), key.end(), key.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  return "⌘" + key;
}

double rowHeight(const MenuItem& item) {
  return item.isSeparator ? kSeparatorHeight : kItemHeight;
}

// Height is the top and bottom padding plus each row; width is the widest title plus, when any
// item has a key, the gap and widest key. Titles 60 wide with keys 20 wide give 22 + 60 + 28 + 20
// + 14 = 144, raised to the 160 minimum.
Size menuSize(const Menu& menu, const Fonts& fonts) {
  double titles = 0;
  double keys = 0;
  double height = 2 * kMenuPadding;
  for (const MenuItem& item : menu.items) {
    height += rowHeight(item);
    if (!item.isSeparator) {
      titles = std::max(titles, fonts.textWidth(titleOf(item), fontOf(item)));
      const std::string key = keyOf(item);
      if (!key.empty()) {
        keys = std::max(keys, fonts.textWidth(key, kMenuFont));
      }
    }
  }
  const double width = kTitleX + titles + (keys > 0 ? kKeyGap + keys : 0) + kRightPadding;
  return {std::max(width, kMinimumMenuWidth), height};
}

// An 18-point image and a 30-point title give 16 + 18 + 4 + 30 = 68; with no button the cell is
// just its padding, 16.
double cellWidth(const HeadlessStatusBarButton* button, const Fonts& fonts) {
  if (!button) {
    return 2 * kCellPadding;
  }
  double width = 2 * kCellPadding;
  if (button->image()) {
    width += button->image()->size.width;
  }
  if (!button->title().empty()) {
    width += (button->image() ? 4 : 0) + fonts.textWidth(button->title(), kMenuFont);
  }
  return width;
}

// Text placed so that its capitals sit in the middle of the row.
void drawCentredText(GraphicsContext& context, const Fonts& fonts, const std::string& text,
                     const Font& font, const Color& color, double x, double midY) {
  // With cap height 9, descender -3 and midY 12, the text is given y = 12 − 4.5 − 3 = 4.5.
  const FontMetrics metrics = fonts.metrics(font);
  context.drawText({text, font, color, {}}, {x, midY - metrics.capHeight / 2 + metrics.descender});
}

// The highlight for an open menu is drawn even when there is no button; the image sits centred on
// the row and the title follows after the same 4-point gap that cellWidth counts.
void drawCell(GraphicsContext& context, const Fonts& fonts, const HeadlessStatusItem& item,
              const Rect& cell) {
  if (item.isMenuOpen()) {
    context.fill(Path::roundedRect(cell.insetBy(0, 2), 4, 4), kOpenCell);
  }
  const HeadlessStatusBarButton* button = item.headlessButton();
  if (!button) {
    return;
  }
  double x = cell.minX() + kCellPadding;
  if (const SharedImage& image = button->image()) {
    const Size size = image->size;
    drawImage(*image, context, {x, cell.midY() - size.height / 2, size.width, size.height});
    x += size.width + 4;
  }
  if (!button->title().empty()) {
    drawCentredText(context, fonts, button->title(), kMenuFont, kText, x, cell.midY());
  }
}

void drawMenu(GraphicsContext& context, const Fonts& fonts, const Menu& menu, const Rect& frame) {
  const Path outline = Path::roundedRect(frame, 6, 6);
  // The shadow is set inside a saved state so that only the fill casts it; the edge and the rows
  // draw without one.
  context.saveState();
  context.setShadow({Color::black(0.25), {0, -3}, 10});
  context.fill(outline, kMenuFill);
  context.restoreState();
  context.stroke(outline, kMenuEdge, 0.5);
  // Rows go from the top padding downwards, since y rises, each taking its separator or item
  // height.
  double top = frame.maxY() - kMenuPadding;
  for (const MenuItem& item : menu.items) {
    const double height = rowHeight(item);
    const double midY = top - height / 2;
    if (item.isSeparator) {
      context.fill(Path::rect({frame.minX() + 10, midY - 0.5, frame.width() - 20, 1}), kSeparator);
    } else {
      const Color color = item.isEnabled() ? kText : kGreyed;
      // A mixed state shows a dash and an on state a check, in the left margin before the title.
      if (item.state != ControlState::off) {
        drawCentredText(context, fonts, item.state == ControlState::on ? "✓" : "–", kMenuFont,
                        color, frame.minX() + 7, midY);
      }
      drawCentredText(context, fonts, titleOf(item), fontOf(item), color, frame.minX() + kTitleX,
                      midY);
      const std::string key = keyOf(item);
      if (!key.empty()) {
        const double width = fonts.textWidth(key, kMenuFont);
        // Keys are right-aligned against the right padding, each by its own measured width.
        drawCentredText(context, fonts, key, kMenuFont, color, frame.maxX() - kRightPadding - width,
                        midY);
      }
    }
    top -= height;
  }
}

}  // namespace

std::unique_ptr<ImageCanvas> snapshotMenuBar(const HeadlessStatusItem& item,
                                             const PangoFonts& fonts, double scale) {
  // The canvas is as wide as the wider of cell and menu plus both margins; without a menu it is
  // only the bar, so a 68-point cell gives 108 by 24.
  const double cell = cellWidth(item.headlessButton(), fonts);
  const Menu* menu = item.shownMenu();
  const Size menuArea = menu ? menuSize(*menu, fonts) : Size{0, 0};
  const double width = 2 * kMargin + std::max(cell, menuArea.width);
  // The extra room below the menu leaves space for its shadow, which is offset downwards and
  // blurred.
  const double height = kBarHeight + (menu ? kMenuGap + menuArea.height + kShadowRoom : 0);
  auto canvas = std::make_unique<ImageCanvas>(Size{width, height}, scale, fonts);
  GraphicsContext& context = canvas->context();
  const double barBottom = height - kBarHeight;
  context.fill(Path::rect({0, barBottom, width, kBarHeight}), kBar);
  drawCell(context, fonts, item, {kMargin, barBottom, cell, kBarHeight});
  if (menu) {
    // The menu's top edge sits the gap below the bar's bottom.
    drawMenu(context, fonts, *menu,
             {kMargin, barBottom - kMenuGap - menuArea.height, menuArea.width, menuArea.height});
  }
  return canvas;
}

bool saveMenuBarSnapshot(const HeadlessStatusItem& item, const PangoFonts& fonts, double scale,
                         const std::filesystem::path& file) {
  // The result is whatever writing the PNG answers.
  return snapshotMenuBar(item, fonts, scale)->writePng(file);
}

}  // namespace velmora::desktop
