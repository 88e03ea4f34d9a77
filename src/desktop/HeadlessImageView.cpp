/*
 * Draws an image view's image scaled to fit its bounds, proportions kept and centred, and draws a
 * separator as a one-point line across the middle of its bounds.
 */
#include "desktop/HeadlessImageView.h"

#include <algorithm>

#include "desktop/ImageDrawing.h"
#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

void HeadlessImageView::setImage(SharedImage image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void HeadlessImageView::draw(GraphicsContext& context) {
  // An empty image or one without area is skipped, which also keeps the scale below from dividing
  // by zero.
  if (!image_ || image_->size.width <= 0 || image_->size.height <= 0) {
    return;
  }
  const Rect area = bounds();
  // The smaller ratio fits the whole image: a 100×50 image in 200×200 bounds gets scale 2 and is
  // shown at 200×100, moved 50 up.
  const double scale =
      std::min(area.width() / image_->size.width, area.height() / image_->size.height);
  const Size shown{image_->size.width * scale, image_->size.height * scale};
  context.saveState();
  context.translateBy((area.width() - shown.width) / 2, (area.height() - shown.height) / 2);
  context.scaleBy(scale, scale);
  drawImage(*image_, context, {0, 0, image_->size.width, image_->size.height});
  context.restoreState();
}

void HeadlessSeparator::draw(GraphicsContext& context) {
  const Rect bounds = this->bounds();
  // Starting half a point below midY centres the one-point line on the middle.
  context.fill(Path::rect({0, bounds.midY() - 0.5, bounds.width(), 1}),
               systemColor(SystemColor::separator, effectiveAppearance()));
}

}  // namespace velmora::desktop
