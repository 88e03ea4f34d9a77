#pragma once

#include <string>

#include "desktop/PangoFonts.h"
#include "platform/Label.h"

namespace velmora::desktop {

// A label of the headless window system: measured and drawn with Pango, in the label colour of
// its appearance, its line at the top of its bounds.
class HeadlessLabel final : public Label {
 public:
  HeadlessLabel(const PangoFonts& fonts, std::string text);

  const std::string& text() const override { return text_; }
  void setText(std::string text) override;
  const Font& font() const override { return font_; }
  void setFont(const Font& font) override;
  // The text's width on one line and the line's height; an empty text still has a line.
  Size fittingSize() const override;
  void draw(GraphicsContext& context) override;

 private:
  const PangoFonts& fonts_;
  std::string text_;
  Font font_;
};

}  // namespace velmora::desktop
