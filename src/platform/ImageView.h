#pragma once

#include "platform/Image.h"
#include "platform/View.h"

namespace velmora {

// Shows an image scaled to fit its bounds, keeping the image's proportions, centred.
class ImageView : public View {
 public:
  virtual const SharedImage& image() const = 0;
  virtual void setImage(SharedImage image) = 0;
};

}  // namespace velmora
