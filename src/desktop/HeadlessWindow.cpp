/*
 * Implements the headless window. It keeps its frame, alpha, visibility, title and first
 * responder, and reports ordering, keyness and removal to the owning window system, which holds
 * the stacking order and the key window. Alpha animations use two timers: a repeating frame timer
 * that steps the alpha, and a separate end timer that sets the final value and runs the
 * completion. Keyboard input goes to the first responder if it takes text, otherwise to a button
 * found by its key equivalent. render draws the background and the content at the window's alpha
 * inside one transparency layer.
 */
#include "desktop/HeadlessWindow.h"

#include <algorithm>
#include <cmath>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/SystemColors.h"
#include "desktop/TextInput.h"
#include "platform/Path.h"
#include "platform/TextView.h"

namespace velmora::desktop {

namespace {

// Animations move in steps of about one frame of a 60 Hz display.
constexpr std::chrono::nanoseconds kFrame{16'666'667};

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, const WindowOptions& options)
    : system_(system), options_(options), frame_(options.contentRect), alpha_(options.alpha) {}

// Cancels every pending end timer (stopAnimation has cancelled the frame timer) before the system
// forgets the window, since both kinds of timer callback capture this.
HeadlessWindow::~HeadlessWindow() {
  stopAnimation();
  for (TimerId timer : endTimers_) {
    system_.timers().cancel(timer);
  }
  if (contentView_) {
    contentView_->setWindow(nullptr);
  }
  system_.forget(this);
}

void HeadlessWindow::setFrame(const Rect& frame, bool display) {
  frame_ = frame;
  if (contentView_) {
    contentView_->setFrame({0, 0, frame.width(), frame.height()});
  }
  if (display) {
    ++displayCount_;
  }
}

void HeadlessWindow::setAlpha(double alpha) {
  stopAnimation();
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void HeadlessWindow::animateAlpha(double target, Seconds duration,
                                  std::function<void()> completion) {
  stopAnimation();
  const std::uint64_t generation = ++animationGeneration_;
  const auto length = std::chrono::duration_cast<std::chrono::nanoseconds>(duration);
  // A zero or negative duration sets the alpha at once but still runs the completion later on the
  // main thread; the weak pointer to alive_ skips it if the window was destroyed by then.
  if (length.count() <= 0) {
    alpha_ = std::clamp(target, 0.0, 1.0);
    std::weak_ptr<bool> alive = alive_;
    system_.mainThread().post([alive, completion = std::move(completion)] {
      if (!alive.expired() && completion) {
        completion();
      }
    });
    return;
  }
  // The frame count rounds up: 100 ms over 16.67 ms frames gives 6 frames of about 16.67 ms each,
  // and 10 ms gives 1 frame.
  const auto frames =
      std::max<std::int64_t>(1, (length.count() + kFrame.count() - 1) / kFrame.count());
  const std::chrono::nanoseconds step{length.count() / frames};
  animation_ = Animation{alpha_, std::clamp(target, 0.0, 1.0), static_cast<int>(frames), 0, 0};
  animation_->frameTimer = system_.timers().every(step, [this] { showFrame(); });
  // The end has a timer of its own, so that an animation that a later one took over still
  // completes at its time.
  auto endTimer = std::make_shared<TimerId>();
  *endTimer = system_.timers().after(
      length, [this, endTimer, generation, completion = std::move(completion)]() mutable {
        finish(*endTimer, generation, std::move(completion));
      });
  endTimers_.insert(*endTimer);
}

void HeadlessWindow::showFrame() {
  if (!animation_) {
    return;
  }
  Animation& animation = *animation_;
  ++animation.framesShown;
  // The last frame lands exactly on the target and stops the frame timer; the end timer still runs
  // later to fire the completion.
  if (animation.framesShown >= animation.frames) {
    alpha_ = animation.to;
    stopAnimation();
    return;
  }
  const double progress = static_cast<double>(animation.framesShown) / animation.frames;
  alpha_ = animation.from + (animation.to - animation.from) * progress;
}

void HeadlessWindow::finish(TimerId endTimer, std::uint64_t generation,
                            std::function<void()> completion) {
  endTimers_.erase(endTimer);
  // Only the animation started with this generation snaps to its target. A superseded one only
  // runs its completion, leaving the newer animation's alpha alone, and after setAlpha there is no
  // animation to snap.
  if (generation == animationGeneration_ && animation_) {
    alpha_ = animation_->to;
    stopAnimation();
  }
  if (completion) {
    completion();
  }
}

void HeadlessWindow::stopAnimation() {
  if (animation_) {
    system_.timers().cancel(animation_->frameTimer);
    animation_.reset();
  }
}

void HeadlessWindow::setContentView(std::shared_ptr<View> view) {
  if (contentView_) {
    contentView_->setWindow(nullptr);
  }
  contentView_ = std::move(view);
  if (contentView_) {
    contentView_->setWindow(this);
    contentView_->setFrame({0, 0, frame_.width(), frame_.height()});
  }
}

void HeadlessWindow::orderFrontRegardless() {
  isVisible_ = true;
  tookKeyboard_ = false;
  system_.bringToFront(this);
}

void HeadlessWindow::orderOut() {
  isVisible_ = false;
  system_.takeOff(this);
}

void HeadlessWindow::center() {
  const std::optional<Screen> screen = system_.mainScreen();
  if (!screen) {
    return;
  }
  const Rect& area = screen->visibleFrame.isEmpty() ? screen->frame : screen->visibleFrame;
  // A little above the middle: a third of the spare height above the window, two thirds below.
  const double spare = area.height() - frame_.height();
  // For example, a visible area at y 0 that is 900 high and a window 300 high leave 600 spare, so
  // the window's bottom is at 400, with 200 above it and 400 below.
  setFrame({area.midX() - frame_.width() / 2, area.minY() + spare * 2 / 3, frame_.width(),
            frame_.height()},
           false);
}

void HeadlessWindow::fitToContent() {
  if (!contentView_) {
    return;
  }
  const Size size = contentView_->constrainedFittingSize();
  // Keeps the top edge fixed while resizing, since the origin is at the bottom: the new minY is
  // the old maxY minus the new height.
  setFrame({frame_.minX(), frame_.maxY() - size.height, size.width, size.height}, true);
}

void HeadlessWindow::makeKeyAndOrderFront() {
  orderFrontRegardless();
  system_.makeKey(this);
  tookKeyboard_ = system_.isActive();
}

bool HeadlessWindow::isKeyWindow() const {
  return system_.keyWindow() == this;
}

bool HeadlessWindow::makeFirstResponder(View* view) {
  // Null always succeeds and clears the first responder; any other view must accept first
  // responder and belong to this window.
  if (view != nullptr && (!view->acceptsFirstResponder() || view->window() != this)) {
    return false;
  }
  firstResponder_ = view;
  return true;
}

namespace {

TextInput* textInputOf(View* view) {
  if (view == nullptr || view->isHiddenOrHasHiddenAncestor()) {
    return nullptr;
  }
  return dynamic_cast<TextInput*>(view);
}

// Searches depth-first from root. A hidden view hides its whole subtree, and the first enabled
// button with the key, in subview order, wins.
Button* buttonWithKey(View& root, KeyEquivalent key) {
  if (root.isHidden()) {
    return nullptr;
  }
  if (auto* button = dynamic_cast<Button*>(&root);
      button != nullptr && button->keyEquivalent() == key && button->isEnabled()) {
    return button;
  }
  for (const auto& subview : root.subviews()) {
    if (Button* found = buttonWithKey(*subview, key)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

bool HeadlessWindow::type(std::string_view text) {
  TextInput* input = textInputOf(firstResponder_);
  if (input == nullptr) {
    return false;
  }
  input->insertText(text);
  return true;
}

bool HeadlessWindow::deleteBackward() {
  TextInput* input = textInputOf(firstResponder_);
  if (input == nullptr) {
    return false;
  }
  input->deleteBackward();
  return true;
}

bool HeadlessWindow::pressKey(KeyEquivalent key) {
  if (key == KeyEquivalent::none) {
    return false;
  }
  if (key == KeyEquivalent::returnKey && dynamic_cast<TextView*>(firstResponder_) != nullptr) {
    return type("\n");
  }
  Button* button = contentView_ ? buttonWithKey(*contentView_, key) : nullptr;
  if (button == nullptr) {
    return false;
  }
  button->performClick();
  return true;
}

Appearance HeadlessWindow::effectiveAppearance() const {
  return system_.display().appearance();
}

void HeadlessWindow::render(GraphicsContext& context) {
  const Rect bounds{0, 0, frame_.width(), frame_.height()};
  context.saveState();
  context.clip(bounds);
  context.setAlpha(alpha_);
  context.beginTransparencyLayer();
  const Color chosen = options_.backgroundColor
                           ? systemColor(*options_.backgroundColor, effectiveAppearance())
                           : options_.background;
  // An opaque window ignores the colour's alpha, and a fully clear background is not filled at
  // all.
  const Color background = options_.isOpaque ? chosen.withAlpha(1) : chosen;
  if (background.alpha > 0) {
    context.fill(Path::rect(bounds), background);
  }
  if (contentView_) {
    contentView_->display(context);
  }
  context.endTransparencyLayer();
  context.restoreState();
}

}  // namespace velmora::desktop
