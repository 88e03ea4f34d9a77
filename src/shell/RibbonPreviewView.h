#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/BadgesView.h"
#include "engine/LetterSize.h"
#include "platform/Geometry.h"
#include "platform/View.h"
#include "platform/WindowSystem.h"

namespace velmora {

// A miniature ribbon (three tabs, a line and four controls with captions) with the badges of a
// letter size over it, "H" typed: what the letters will look like, before the user meets them in
// Office. The settings window and the welcome window show it.
class RibbonPreviewView final : public View {
 public:
  static constexpr Size contentSize{280, 76};

  explicit RibbonPreviewView(const WindowSystem& windows,
                             const Rect& frame = {0, 0, contentSize.width, contentSize.height});

  // Places the badges of the letter size over the four controls.
  void show(LetterSize size);

  Size fittingSize() const override { return contentSize; }
  // The badges take the whole view.
  void layOut() override;
  void draw(GraphicsContext& context) override;

  const BadgesView& badges() const { return *badges_; }
  const std::vector<Rect>& controls() const { return controls_; }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  const WindowSystem& windows_;
  std::shared_ptr<BadgesView> badges_;
  std::vector<Rect> controls_;
  std::vector<std::string> keys_;
};

}  // namespace velmora
