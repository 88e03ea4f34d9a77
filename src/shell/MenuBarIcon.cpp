/*
 * Draws the Option-key glyph as four filled quadrilaterals into an 18-point flipped template
 * image, optionally struck through. menuBarIcon and menuBarIconOff each build their variant once
 * and keep it for the run.
 */
#include "shell/MenuBarIcon.h"

#include <array>

#include "platform/Color.h"
#include "platform/Path.h"

namespace velmora {
namespace {

struct Piece {
  std::array<Point, 4> corners;
  // Only alpha counts in a template image, so 0.55 makes the slanted stroke lighter than the three
  // bars.
  double opacity;
};

// The glyph in flipped coordinates: y grows downwards from the top-left corner.
constexpr std::array<Piece, 4> glyph{{
    {{{{2, 3}, {7, 3}, {5.25, 6}, {2, 6}}}, 1},            // left bar
    {{{{7, 3}, {12, 12}, {10.25, 15}, {5.25, 6}}}, 0.55},  // slanted stroke
    {{{{12, 12}, {16, 12}, {16, 15}, {10.25, 15}}}, 1},    // bottom bar
    {{{{11.25, 3}, {16, 3}, {16, 6}, {11.25, 6}}}, 1},     // right bar
}};

Path quadrilateral(const std::array<Point, 4>& corners) {
  Path path;
  path.moveTo(corners[0]);
  // Joins the four corners in order; no closing segment back to corners[0] is added.
  for (std::size_t i = 1; i < corners.size(); ++i) {
    path.lineTo(corners[i]);
  }
  return path;
}

bool draw(GraphicsContext& context, bool isStruckThrough) {
  for (const Piece& piece : glyph) {
    context.fill(quadrilateral(piece.corners), Color{0, 0, 0, piece.opacity});
  }
  if (isStruckThrough) {
    Path line;
    // From the bottom-left to the top-right area of the 18-point square, in the flipped
    // coordinates.
    line.moveTo({2, 16});
    line.lineTo({16, 2});
    context.setLineCap(LineCap::round);
    // The 4-point clearing stroke erases the glyph along the line. The 1.5-point stroke then draws
    // inside it, leaving (4 - 1.5) / 2 = 1.25 points cleared on each side.
    context.setBlendMode(BlendMode::clear);
    context.stroke(line, Color{0, 0, 0, 1}, 4);
    context.setBlendMode(BlendMode::normal);
    context.stroke(line, Color{0, 0, 0, 1}, 1.5);
  }
  return true;
}

}  // namespace

SharedImage drawMenuBarIcon(bool isStruckThrough) {
  auto image = std::make_shared<Image>();
  image->size = {18, 18};
  // Flipped so that the callback's coordinates match the glyph table, with y growing downwards.
  image->isFlipped = true;
  image->isTemplate = true;
  image->draw = [isStruckThrough](GraphicsContext& context, const Rect&) {
    return draw(context, isStruckThrough);
  };
  return image;
}

const SharedImage& menuBarIcon() {
  static const SharedImage image = drawMenuBarIcon(false);
  return image;
}

const SharedImage& menuBarIconOff() {
  static const SharedImage image = drawMenuBarIcon(true);
  return image;
}

}  // namespace velmora
