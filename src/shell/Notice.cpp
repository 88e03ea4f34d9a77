#include "shell/Notice.h"

#include <chrono>

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr auto showsFor = 4s;
// The panel's top edge stands this far below the top of the screen's visible frame.
constexpr double belowTop = 12;
constexpr EdgeInsets labelMargins{10, 16, 10, 16};
constexpr double cornerRadius = 10;
constexpr Font labelFont{14, FontWeight::medium};

WindowOptions panel() {
  WindowOptions options;
  options.style = windowStyle::nonactivatingPanel;
  options.level = windowLevel::status;
  options.collectionBehavior =
      collectionBehavior::joinsAllSpaces | collectionBehavior::fullScreenAuxiliary;
  options.isOpaque = false;
  options.background = Color::clear();
  options.ignoresMouseEvents = true;
  return options;
}

// Whether the mouse is in the rectangle, as unflipped coordinates read it: the mouse's point is
// the top left corner of the pixel it stands on, so the top edge belongs to the rectangle and the
// bottom edge does not.
bool mouseIsIn(Point mouse, const Rect& rect) {
  return mouse.x >= rect.minX() && mouse.x < rect.maxX() && mouse.y > rect.minY() &&
         mouse.y <= rect.maxY();
}

}  // namespace

Notice::Notice(WindowSystem& windows, const Screens& screens, Timers& mainTimers)
    : windows_(windows),
      screens_(screens),
      timers_(mainTimers),
      window_(windows.makeWindow(panel())),
      background_(windows.makeVisualEffectView()),
      label_(windows.makeLabel("")) {
  // The backdrop looks the same whether or not this program is the active one.
  background_->setMaterial(VisualEffectMaterial::hudWindow);
  background_->setState(VisualEffectState::active);
  background_->setCornerRadius(cornerRadius);
  label_->setFont(labelFont);
  background_->addSubview(label_, labelMargins);
  window_->setContentView(background_);
}

Notice::~Notice() {
  if (hiding_) {
    timers_.cancel(*hiding_);
  }
}

void Notice::show(const std::string& text) {
  label_->setText(text);
  const Size size = background_->fittingSize();
  const auto screen = screenUnderMouse();
  if (!screen) {
    return;
  }
  const Rect& visible = screen->visibleFrame;
  window_->setFrame({visible.midX() - size.width * 0.5, visible.maxY() - size.height - belowTop,
                     size.width, size.height},
                    true);
  window_->orderFrontRegardless();
  if (hiding_) {
    timers_.cancel(*hiding_);
  }
  hiding_ = timers_.after(showsFor, [this] {
    hiding_.reset();
    window_->orderOut();
  });
}

std::optional<Screen> Notice::screenUnderMouse() const {
  const Point mouse = windows_.mouseLocation();
  for (const Screen& screen : screens_.screens()) {
    if (mouseIsIn(mouse, screen.frame)) {
      return screen;
    }
  }
  return screens_.mainScreen();
}

}  // namespace velmora
