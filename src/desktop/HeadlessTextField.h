/*
 * Declares a one-line text field that also takes keyboard text. The setters replace their value
 * and ask for a redraw. insertText and deleteBackward edit the text and then go through changed,
 * which redraws and calls the onChange callback. Sizing and drawing measure with the shared fonts.
 */
#pragma once

#include <functional>
#include <string>

#include "desktop/PangoFonts.h"
#include "desktop/TextInput.h"
#include "platform/TextField.h"

namespace velmora::desktop {

// An editable text field of the headless window system, in a sunken box one line high.
class HeadlessTextField final : public TextField, public TextInput {
 public:
  explicit HeadlessTextField(const PangoFonts& fonts) : fonts_(fonts) {}

  const std::string& text() const override { return text_; }
  void setText(std::string text) override;
  const std::string& placeholder() const override { return placeholder_; }
  void setPlaceholder(std::string placeholder) override;
  SystemColor textColor() const override { return color_; }
  void setTextColor(SystemColor color) override;
  void setOnChange(std::function<void()> onChange) override { onChange_ = std::move(onChange); }

  void insertText(std::string_view text) override;
  void deleteBackward() override;

  Size fittingSize() const override;
  void draw(GraphicsContext& context) override;

 private:
  void changed();

  // Held by reference, so the fonts object must outlive the field.
  const PangoFonts& fonts_;
  Font font_;
  std::string text_;
  std::string placeholder_;
  SystemColor color_ = SystemColor::label;
  std::function<void()> onChange_;
};

}  // namespace velmora::desktop
