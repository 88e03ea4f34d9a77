#include "engine/BadgesView.h"

#include <algorithm>
#include <cmath>

#include "engine/Look.h"
#include "platform/Path.h"

namespace velmora {

namespace {

// A control this small in both directions gets its badge centred on it.
constexpr double kSmallControl = 20;
// A control more than this many times as wide as tall is a row: its badge goes near its left end.
constexpr double kRowRatio = 7;
// A control more than this many badge heights tall gets its badge above its middle line.
constexpr double kTallControl = 3;
// How far from a row's left end the badge's middle may lie, before half a badge height.
constexpr double kRowInset = 12;

// Whether some rectangle lies directly above or below the control, overlapping it sideways.
bool touchesNeighbour(const Rect& control, const std::vector<Rect>& among) {
  return std::any_of(among.begin(), among.end(), [&](const Rect& r) {
    const bool overlapsSideways = r.maxX() > control.minX() && control.maxX() > r.minX();
    const bool below = std::abs(r.maxY() - control.minY()) < 1;
    const bool above = std::abs(r.minY() - control.maxY()) < 1;
    return overlapsSideways && (below || above);
  });
}

// Room around a badge's image for its shadow: the blur's reach in device pixels and the offset,
// in whole points so that images land on the device-pixel grid.
double imageMargin(const Shadow& shadow, double devicePixel) {
  const double sigma = shadow.blurRadius / devicePixel / 2;
  const double blur = (std::ceil(3 * sigma) + 1) * devicePixel;
  const double offset = std::max(std::abs(shadow.offset.width), std::abs(shadow.offset.height));
  return std::ceil(blur + offset) + 1;
}

// More images than this are dropped at the next show: they are drawn again when needed.
constexpr std::size_t kKeptImages = 2048;

// What makes two badges' images equal once look, measures and scale are the same.
std::string imageKey(const BadgesView::Badge& badge, bool matches, std::string_view typed) {
  std::string key = badge.keys;
  key += '\x1f';
  if (matches) {
    key += typed;
  } else {
    key += '\x1e';
  }
  key += '\x1f' + std::to_string(badge.frame.width()) + 'x' + std::to_string(badge.frame.height());
  return key;
}

}  // namespace

BadgesView::BadgesView(const Fonts& fonts, const Rect& frame) : View(frame), fonts_(fonts) {}

void BadgesView::show(const std::vector<std::string>& keys, std::string_view typed, LetterSize size,
                      const std::vector<Rect>& controls) {
  typed_ = std::string(typed);
  if (size.measures() != measures_) {
    measures_ = size.measures();
    textWidths_.clear();
  }
  badges_.clear();
  imageOfBadge_.clear();
  alone_.clear();
  if (images_.size() > kKeptImages) {
    images_.clear();
  }
  const std::size_t count = std::min(keys.size(), controls.size());
  for (std::size_t i = 0; i < count; ++i) {
    badges_.push_back({keys[i], badgeFrame(keys[i], controls[i], controls)});
    const Badge& badge = badges_.back();
    imageOfBadge_.push_back(
        images_.try_emplace(imageKey(badge, badge.keys.starts_with(typed_), typed_)).first);
  }
  setNeedsDisplay();
}

Rect BadgesView::badgeFrame(std::string_view keys, const Rect& control,
                            const std::vector<Rect>& among) const {
  const double height = measures_.height;
  const double textWidth = this->textWidth(std::string(keys));
  double width = std::max(height + 1, std::ceil(2 * measures_.padding + textWidth));
  if (width > control.width()) {
    width = std::max(std::floor(control.width() - 1), std::ceil(textWidth + 4));
  }

  double x = control.midX() - width / 2;
  double y = control.midY() - height / 2;
  const bool small = control.width() < kSmallControl && control.height() < kSmallControl;
  if (small) {
    // Centred on the control.
  } else if (touchesNeighbour(control, among) || control.width() > kRowRatio * control.height()) {
    x = std::min(x, control.minX() + kRowInset - std::floor((height + 1) / 2));
  } else if (control.height() > kTallControl * height) {
    y = control.midY();
  } else {
    y = control.minY() - height / 2;
  }
  // std::round takes halves away from zero.
  return {std::round(x), std::round(y), width, height};
}

double BadgesView::textWidth(const std::string& keys) const {
  const auto known = textWidths_.find(keys);
  if (known != textWidths_.end()) {
    return known->second;
  }
  return textWidths_.emplace(keys, fonts_.textWidth(keys, font())).first->second;
}

void BadgesView::draw(GraphicsContext& context) {
  const Appearance appearance = effectiveAppearance();
  const Look look = Look::forAppearance(appearance);
  const double devicePixel = 1 / context.convertToDevice({1, 1}).width;
  const double lineWidth = look.isHighContrast ? 1 : devicePixel;
  const double margin = imageMargin(look.shadow, devicePixel);

  const ImagesDrawnFor now{appearance, measures_, devicePixel};
  if (imagesDrawnFor_ != now) {
    for (auto& [key, image] : images_) {
      image.reset();
    }
    alone_.clear();
    imagesDrawnFor_ = now;
  }
  if (!drawsFromImages_) {
    clearLastFrame(context, {});
    for (const Badge& badge : badges_) {
      drawBadge(context, badge, look, lineWidth, devicePixel);
      painted_.push_back(badge.frame.insetBy(-margin, -margin));
    }
    return;
  }

  std::vector<Placed> placed;
  placed.reserve(badges_.size());
  for (std::size_t i = 0; i < badges_.size(); ++i) {
    const Rect area = badges_[i].frame.insetBy(-margin, -margin);
    const GraphicsLayer& image = imageOf(context, i, look, lineWidth, devicePixel, margin);
    placed.push_back({&image,
                      {area.minX(), area.minY()},
                      image.paintedBounds().offsetBy(area.minX(), area.minY())});
  }
  if (clearsLastFrame_ && alone_.empty()) {
    alone_ = aloneAmong(placed);
  }
  clearLastFrame(context, placed);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (clearsLastFrame_ && alone_[i]) {
      // Nothing else of this frame lands there and what the last frame left is to go: replacing
      // the pixels spares clearing them and blending over the cleared ones.
      context.saveState();
      context.setBlendMode(BlendMode::copy);
      context.drawLayer(*placed[i].image, placed[i].origin);
      context.restoreState();
    } else {
      context.drawLayer(*placed[i].image, placed[i].origin);
    }
    painted_.push_back(placed[i].painted);
  }
}

void BadgesView::clearLastFrame(GraphicsContext& context, const std::vector<Placed>& placed) {
  if (clearsLastFrame_) {
    for (std::size_t i = 0; i < painted_.size(); ++i) {
      // A badge copied over the whole of what its place held last time replaces it anyway.
      const bool replaced =
          i < placed.size() && alone_[i] && placed[i].painted.contains(painted_[i]);
      if (!replaced) {
        context.clear(painted_[i]);
      }
    }
  }
  painted_.clear();
}

std::vector<bool> BadgesView::aloneAmong(const std::vector<Placed>& placed) {
  std::vector<std::size_t> byLeft(placed.size());
  for (std::size_t i = 0; i < byLeft.size(); ++i) {
    byLeft[i] = i;
  }
  std::sort(byLeft.begin(), byLeft.end(), [&](std::size_t a, std::size_t b) {
    return placed[a].painted.minX() < placed[b].painted.minX();
  });
  std::vector<bool> alone(placed.size(), true);
  for (std::size_t i = 0; i < byLeft.size(); ++i) {
    const Rect& a = placed[byLeft[i]].painted;
    if (a.isEmpty()) {
      alone[byLeft[i]] = false;
      continue;
    }
    for (std::size_t j = i + 1; j < byLeft.size(); ++j) {
      const Rect& b = placed[byLeft[j]].painted;
      if (b.minX() >= a.maxX()) {
        break;
      }
      if (!b.isEmpty() && b.minY() < a.maxY() && a.minY() < b.maxY()) {
        alone[byLeft[i]] = false;
        alone[byLeft[j]] = false;
      }
    }
  }
  return alone;
}

const GraphicsLayer& BadgesView::imageOf(GraphicsContext& context, std::size_t badge,
                                         const Look& look, double lineWidth, double devicePixel,
                                         double margin) {
  std::unique_ptr<GraphicsLayer>& image = imageOfBadge_[badge]->second;
  if (image) {
    return *image;
  }
  const Badge& shown = badges_[badge];
  const Rect area = shown.frame.insetBy(-margin, -margin);
  image = context.makeLayer(area.size);
  // The badge keeps its coordinates, so that its text lands on the same fraction of a pixel.
  image->context().translateBy(-area.minX(), -area.minY());
  drawBadge(image->context(), shown, look, lineWidth, devicePixel);
  return *image;
}

void BadgesView::drawBadge(GraphicsContext& context, const Badge& badge, const Look& look,
                           double lineWidth, double devicePixel) const {
  const bool matches = badge.keys.starts_with(typed_);
  context.saveState();
  if (matches) {
    context.setShadow(look.shadow);
  } else {
    context.setAlpha(look.ruledOutOpacity);
  }
  // One layer, so that the shadow or the fading applies to the badge as one image.
  context.beginTransparencyLayer();

  const Path path = Path::roundedRect(badge.frame.insetBy(lineWidth / 2, lineWidth / 2),
                                      measures_.cornerRadius, measures_.cornerRadius);
  context.fill(path, look.fill, -90);
  context.stroke(path, look.edge, lineWidth);

  StyledText letters{badge.keys, font(), look.text, {}};
  if (matches && !typed_.empty()) {
    letters.recoloured.push_back({0, typed_.size(), look.text.withAlpha(look.typedOpacity)});
  }
  // Capitals are centred on the badge: their baseline lies half a cap height below its middle,
  // on the device-pixel grid.
  const FontMetrics metrics = fonts_.metrics(font());
  const double baseline =
      std::round((badge.frame.midY() - metrics.capHeight / 2) / devicePixel) * devicePixel;
  const double width = textWidth(badge.keys);
  context.drawText(letters, {badge.frame.midX() - width / 2, baseline + metrics.descender});

  context.endTransparencyLayer();
  context.restoreState();
}

}  // namespace velmora
