#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/BadgeOverlay.h"
#include "engine/BadgesView.h"
#include "engine/Level.h"
#include "platform/DisplaySettings.h"
#include "platform/Fonts.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"

namespace velmora {

// The one transparent window that shows the badges of the current level over the Office window.
// It covers the screen of the first hint, stays above ordinary windows on every Space, lets the
// mouse through and fades in and out. Main thread only.
class Overlay final : public BadgeOverlay {
 public:
  Overlay(WindowSystem& windows, const Screens& screens, const DisplaySettings& display,
          const UserDefaults& defaults, const Fonts& fonts);
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // Draws the badges of the hints (frames in Accessibility coordinates) with the typed letters at
  // the letter size of the moment, and fades the window in. Nothing shows without hints or
  // without a screen.
  void show(const std::vector<Hint>& hints, std::string_view typed) override;
  // Fades the window out; it leaves the screen when the fade ends at alpha 0.
  void hide() override;

  const Window& window() const { return *window_; }
  const BadgesView& badges() const { return *badges_; }

 private:
  void fade(double to);

  const Screens& screens_;
  const DisplaySettings& display_;
  const UserDefaults& defaults_;
  std::unique_ptr<Window> window_;
  std::shared_ptr<BadgesView> badges_;
};

}  // namespace velmora
