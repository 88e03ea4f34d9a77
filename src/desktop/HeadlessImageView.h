#pragma once

#include "platform/ImageView.h"

namespace velmora::desktop {

// An image view of the headless window system: the image drawn into its bounds, proportions
// kept, centred.
class HeadlessImageView final : public ImageView {
 public:
  explicit HeadlessImageView(SharedImage image) : image_(std::move(image)) {}

  const SharedImage& image() const override { return image_; }
  void setImage(SharedImage image) override;

  Size fittingSize() const override { return image_ ? image_->size : Size{}; }
  void draw(GraphicsContext& context) override;

 private:
  SharedImage image_;
};

// A thin line across its width, between parts of a window.
class HeadlessSeparator final : public View {
 public:
  Size fittingSize() const override { return {0, 1}; }
  void draw(GraphicsContext& context) override;
};

}  // namespace velmora::desktop
