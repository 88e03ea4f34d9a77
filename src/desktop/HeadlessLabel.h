#pragma once

#include <string>
#include <vector>

#include "desktop/PangoFonts.h"
#include "platform/Label.h"

namespace velmora::desktop {

// A label of the headless window system: measured and drawn with Pango in the colour of its
// purpose and appearance, its lines from the top of its bounds.
class HeadlessLabel final : public Label {
 public:
  HeadlessLabel(const PangoFonts& fonts, std::string text);

  const std::string& text() const override { return text_; }
  void setText(std::string text) override;
  const Font& font() const override { return font_; }
  void setFont(const Font& font) override;
  SystemColor textColor() const override { return color_; }
  void setTextColor(SystemColor color) override;
  bool wraps() const override { return wraps_; }
  void setWraps(bool wraps) override;
  bool isSelectable() const override { return isSelectable_; }
  void setSelectable(bool selectable) override { isSelectable_ = selectable; }

  // The widest of the text's lines, each set on one line, and the lines' height; an empty text
  // still has a line.
  Size fittingSize() const override;
  double fittingHeight(double width) const override;
  void draw(GraphicsContext& context) override;

  // The lines as drawn at the label's present width.
  std::vector<std::string> lines() const;

 private:
  std::vector<std::string> linesAt(double width) const;

  const PangoFonts& fonts_;
  std::string text_;
  Font font_;
  SystemColor color_ = SystemColor::label;
  bool wraps_ = false;
  bool isSelectable_ = false;
};

}  // namespace velmora::desktop
