#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/PangoFonts.h"
#include "platform/PopUpButton.h"

namespace velmora::desktop {

// A pop-up button of the headless window system: a rounded box with the chosen item's title and
// the double arrow; a test or a script chooses an item as the user would from its menu.
class HeadlessPopUpButton final : public PopUpButton {
 public:
  explicit HeadlessPopUpButton(const PangoFonts& fonts) : fonts_(fonts) {}

  void addItems(const std::vector<std::string>& titles) override;
  const std::vector<std::string>& itemTitles() const override { return titles_; }
  std::optional<std::size_t> indexOfSelectedItem() const override { return selected_; }
  void selectItem(std::size_t index) override;
  void setAction(std::function<void()> action) override { action_ = std::move(action); }

  // Chooses the item with the title from the menu, then runs the action; false (and nothing
  // done) when there is no such item or the button is hidden.
  bool choose(std::string_view title);
  // Where the first line of the title lies below the button's top edge.
  double firstBaselineFromTop() const;

  Size fittingSize() const override;
  void draw(GraphicsContext& context) override;

  static constexpr Font font{13, FontWeight::regular};

 private:
  const PangoFonts& fonts_;
  std::vector<std::string> titles_;
  std::optional<std::size_t> selected_;
  std::function<void()> action_;
};

}  // namespace velmora::desktop
