#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LetterSize.h"
#include "platform/Fonts.h"
#include "platform/View.h"

namespace velmora {

struct Look;

// Draws the letters of a level in small rounded badges, each placed by its control's rectangle
// and those of the other lettered controls. The overlay shows it over the Office window, and the
// ribbon previews of the settings and welcome windows show it with letters of their own.
class BadgesView final : public View {
 public:
  // One badge: the letters shown and the badge's own rectangle in the view.
  struct Badge {
    std::string keys;
    Rect frame;
    bool operator==(const Badge&) const = default;
  };

  explicit BadgesView(const Fonts& fonts, const Rect& frame = {});

  // Sets the badges for pairs of keys and control rectangles (view coordinates), in order; pairs
  // beyond the shorter list are dropped. The measures become those of the letter size.
  void show(const std::vector<std::string>& keys, std::string_view typed, LetterSize size,
            const std::vector<Rect>& controls);

  // The badge for one control, given the rectangles of all lettered controls, at the current
  // measures.
  Rect badgeFrame(std::string_view keys, const Rect& control, const std::vector<Rect>& among) const;

  // Badges whose keys begin with the typed letters are drawn whole with a shadow and the typed
  // letters dimmed; the others are drawn faded, without shadow. Each distinct badge is drawn once
  // into an image that later frames copy into place.
  void draw(GraphicsContext& context) override;

  // For a view that draws into the same pixels frame after frame (the overlay): each frame first
  // clears what the previous one painted, instead of the caller clearing the whole view.
  void setClearsLastFrame(bool clears) { clearsLastFrame_ = clears; }
  // Draws every badge afresh, without the images; for comparing the two ways.
  void setDrawsFromImages(bool fromImages) { drawsFromImages_ = fromImages; }

  const std::vector<Badge>& badges() const { return badges_; }
  const std::string& typed() const { return typed_; }
  const BadgeMeasures& measures() const { return measures_; }

 private:
  // What the badge images were drawn for; they are dropped when any of it changes.
  struct ImagesDrawnFor {
    Appearance appearance;
    BadgeMeasures measures;
    double devicePixel;
    bool operator==(const ImagesDrawnFor&) const = default;
  };

  Font font() const { return {measures_.type, FontWeight::semibold}; }
  double textWidth(const std::string& keys) const;
  void drawBadge(GraphicsContext& context, const Badge& badge, const Look& look, double lineWidth,
                 double devicePixel) const;
  using Images = std::map<std::string, std::unique_ptr<GraphicsLayer>, std::less<>>;

  // A badge's image as this frame copies it: where, and the rectangle whose pixels it changes.
  struct Placed {
    const GraphicsLayer* image;
    Point origin;
    Rect painted;
  };
  // Clears what the last frame painted, where this frame's copies do not replace it anyway.
  void clearLastFrame(GraphicsContext& context, const std::vector<Placed>& placed);
  // Which badges change pixels that no other badge of the frame changes.
  static std::vector<bool> aloneAmong(const std::vector<Placed>& placed);

  // The badge's image, drawn now when no earlier frame drew the same badge.
  const GraphicsLayer& imageOf(GraphicsContext& context, std::size_t badge, const Look& look,
                               double lineWidth, double devicePixel, double margin);

  const Fonts& fonts_;
  std::vector<Badge> badges_;
  std::string typed_;
  BadgeMeasures measures_ = LetterSize(LetterSize::medium).measures();
  bool clearsLastFrame_ = false;
  bool drawsFromImages_ = true;
  // The text widths at the current measures, by keys.
  mutable std::map<std::string, double, std::less<>> textWidths_;
  std::optional<ImagesDrawnFor> imagesDrawnFor_;
  // Images by what makes two badges look alike; an entry without an image is drawn at the next
  // frame. Each badge's entry is found once, when the badges are shown.
  Images images_;
  std::vector<Images::iterator> imageOfBadge_;
  // What the last frame painted, by badge.
  std::vector<Rect> painted_;
  // For the shown badges and the images in use: which ones no other badge overlaps.
  std::vector<bool> alone_;
};

}  // namespace velmora
