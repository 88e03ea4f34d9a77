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

}  // namespace

BadgesView::BadgesView(const Fonts& fonts, const Rect& frame) : View(frame), fonts_(fonts) {}

void BadgesView::show(const std::vector<std::string>& keys, std::string_view typed, LetterSize size,
                      const std::vector<Rect>& controls) {
  typed_ = std::string(typed);
  measures_ = size.measures();
  badges_.clear();
  const std::size_t count = std::min(keys.size(), controls.size());
  for (std::size_t i = 0; i < count; ++i) {
    badges_.push_back({keys[i], badgeFrame(keys[i], controls[i], controls)});
  }
  setNeedsDisplay();
}

Rect BadgesView::badgeFrame(std::string_view keys, const Rect& control,
                            const std::vector<Rect>& among) const {
  const double height = measures_.height;
  const double textWidth = fonts_.textWidth(keys, font());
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

void BadgesView::draw(GraphicsContext& context) {
  const Look look = Look::forAppearance(effectiveAppearance());
  const double devicePixel = 1 / context.convertToDevice({1, 1}).width;
  const double lineWidth = look.isHighContrast ? 1 : devicePixel;
  for (const Badge& badge : badges_) {
    drawBadge(context, badge, look, lineWidth, devicePixel);
  }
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
  const double width = fonts_.textWidth(badge.keys, font());
  context.drawText(letters, {badge.frame.midX() - width / 2, baseline + metrics.descender});

  context.endTransparencyLayer();
  context.restoreState();
}

}  // namespace velmora
