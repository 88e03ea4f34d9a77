/*
 * Shows badges in one borderless, click-through, pop-up-level window that starts transparent. show
 * flips hint frames from top-down Accessibility space to bottom-up window space. It then fits the
 * window to the screen holding the first hint, makes frames window-relative and fades in. hide
 * fades out, and the completion orders the window out only if alpha ended at zero.
 */
#include "engine/Overlay.h"

#include <algorithm>

#include "engine/LetterSize.h"

namespace velmora {

namespace {

constexpr Seconds kFade{0.1};

WindowOptions overlayWindow() {
  WindowOptions options;
  options.style = windowStyle::borderless;
  options.level = windowLevel::popUpMenu;
  options.collectionBehavior =
      collectionBehavior::joinsAllSpaces | collectionBehavior::fullScreenAuxiliary;
  options.isOpaque = false;
  options.background = Color::clear();
  options.ignoresMouseEvents = true;
  options.alpha = 0;
  return options;
}

}  // namespace

Overlay::Overlay(WindowSystem& windows, const Screens& screens, const DisplaySettings& display,
                 const UserDefaults& defaults, const Fonts& fonts)
    : screens_(screens),
      display_(display),
      defaults_(defaults),
      window_(windows.makeWindow(overlayWindow())),
      badges_(std::make_shared<BadgesView>(fonts)) {
  badges_->setClearsLastFrame(true);
  window_->setContentView(badges_);
}

void Overlay::show(const std::vector<Hint>& hints, std::string_view typed) {
  const std::vector<Screen> screens = screens_.screens();
  if (hints.empty() || screens.empty()) {
    return;
  }
  // Accessibility frames grow downwards from the first screen's top edge; windows grow upwards
  // from its bottom edge.
  const double height = screens.front().frame.height();
  std::vector<Rect> frames;
  std::vector<std::string> keys;
  for (const Hint& hint : hints) {
    // Example: first screen height 900, hint y 100 and height 20 give maxY 120, so the flipped y
    // is 780.
    frames.emplace_back(hint.frame.minX(), height - hint.frame.maxY(), hint.frame.width(),
                        hint.frame.height());
    keys.push_back(hint.keys);
  }
  // Only the first hint chooses the screen; if it lies on none, the first screen is used.
  const auto onScreen = std::find_if(screens.begin(), screens.end(), [&](const Screen& screen) {
    return !screen.frame.intersection(frames.front()).isEmpty();
  });
  const Rect target = onScreen != screens.end() ? onScreen->frame : screens.front().frame;
  window_->setFrame(target, false);
  for (Rect& frame : frames) {
    frame = frame.offsetBy(-target.minX(), -target.minY());
  }
  badges_->show(keys, typed, LetterSize::current(defaults_), frames);
  window_->orderFrontRegardless();
  fade(1);
}

void Overlay::hide() {
  fade(0);
}

void Overlay::fade(double to) {
  // With reduce motion on, the fade takes no time.
  const Seconds duration = display_.reducesMotion() ? Seconds{0} : kFade;
  window_->animateAlpha(to, duration, [this] {
    // A fade-in started meanwhile keeps the window on screen.
    if (window_->alpha() == 0) {
      window_->orderOut();
    }
  });
}

}  // namespace velmora
