/*
 * Declares the headless window system's buttons, which keep their whole state in plain fields and
 * measure and draw themselves through a PangoFonts they borrow. The three kinds share one class:
 * kind_ decides how clicks change state and which of the sizing and drawing paths runs.
 */
#pragma once

#include <functional>
#include <string>

#include "desktop/PangoFonts.h"
#include "platform/Button.h"

namespace velmora::desktop {

// A push button, check box or radio button of the headless window system.
class HeadlessButton final : public Button {
 public:
  HeadlessButton(const PangoFonts& fonts, ButtonKind kind, std::string title);

  ButtonKind kind() const override { return kind_; }
  const std::string& title() const override { return title_; }
  void setTitle(std::string title) override;
  bool isOn() const override { return isOn_; }
  void setOn(bool on) override;
  bool isEnabled() const override { return isEnabled_; }
  void setEnabled(bool enabled) override;
  KeyEquivalent keyEquivalent() const override { return keyEquivalent_; }
  void setKeyEquivalent(KeyEquivalent key) override { keyEquivalent_ = key; }
  BezelStyle bezelStyle() const override { return bezelStyle_; }
  void setBezelStyle(BezelStyle style) override { bezelStyle_ = style; }
  std::optional<SystemColor> contentTint() const override { return contentTint_; }
  void setContentTint(std::optional<SystemColor> color) override;
  void setAction(std::function<void()> action) override { action_ = std::move(action); }
  void performClick() override;

  Size fittingSize() const override;
  void draw(GraphicsContext& context) override;

 private:
  // The push button that Return presses is drawn in the accent colour.
  bool isDefault() const { return keyEquivalent_ == KeyEquivalent::returnKey; }
  // The three drawing paths that draw chooses between by kind and bezel style.
  void drawPush(GraphicsContext& context, Appearance appearance);
  void drawBorderless(GraphicsContext& context, Appearance appearance);
  void drawMark(GraphicsContext& context, Appearance appearance);
  // Turns off the other radio buttons in the same superview after this one turns on.
  void turnOffSiblings();

  // Only a reference is held, so the fonts must outlive the button.
  const PangoFonts& fonts_;
  ButtonKind kind_;
  std::string title_;
  Font font_;
  bool isOn_ = false;
  bool isEnabled_ = true;
  // Setting Return here makes the button the default and gives it the accent fill.
  KeyEquivalent keyEquivalent_ = KeyEquivalent::none;
  BezelStyle bezelStyle_ = BezelStyle::regular;
  std::optional<SystemColor> contentTint_;
  // Empty by default; a click then changes only the button's state.
  std::function<void()> action_;
};

}  // namespace velmora::desktop
