#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/PangoFonts.h"
#include "desktop/TextInput.h"
#include "platform/TextView.h"

namespace velmora::desktop {

// A plain-text view of the headless window system: its text wrapped at its width inside the
// container inset, with a record of the user's changes to undo them.
class HeadlessTextView final : public TextView, public TextInput {
 public:
  explicit HeadlessTextView(const PangoFonts& fonts) : fonts_(fonts) {}

  const std::string& text() const override { return text_; }
  void setText(std::string text) override;
  const Font& font() const override { return font_; }
  void setFont(const Font& font) override;
  bool isRichText() const override { return isRichText_; }
  void setRichText(bool rich) override { isRichText_ = rich; }
  bool allowsUndo() const override { return allowsUndo_; }
  void setAllowsUndo(bool allows) override;
  Size textContainerInset() const override { return inset_; }
  void setTextContainerInset(Size inset) override;
  void setOnChange(std::function<void()> onChange) override { onChange_ = std::move(onChange); }
  bool undo() override;

  void insertText(std::string_view text) override;
  void deleteBackward() override;

  Size fittingSize() const override;
  double fittingHeight(double width) const override;
  void draw(GraphicsContext& context) override;

 private:
  void change(std::string text);

  const PangoFonts& fonts_;
  Font font_;
  std::string text_;
  bool isRichText_ = true;
  bool allowsUndo_ = false;
  Size inset_;
  std::vector<std::string> undoStack_;
  std::function<void()> onChange_;
};

// A scroll view of the headless window system. Its document view keeps the scroll view's width
// (within the border) and is as tall as its content or the visible area, whichever is taller;
// the top of the document shows.
class HeadlessScrollView final : public ScrollView {
 public:
  explicit HeadlessScrollView(std::shared_ptr<View> document);

  View* documentView() const override { return document_; }
  bool hasBezelBorder() const override { return hasBezelBorder_; }
  void setBezelBorder(bool bezel) override;

  Size fittingSize() const override;
  double fittingHeight(double width) const override;
  void layOut() override;
  void draw(GraphicsContext& context) override;

 private:
  double border() const { return hasBezelBorder_ ? 1 : 0; }

  View* document_;
  bool hasBezelBorder_ = false;
};

}  // namespace velmora::desktop
