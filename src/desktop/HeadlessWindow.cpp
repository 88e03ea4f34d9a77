#include "desktop/HeadlessWindow.h"

#include <algorithm>
#include <cmath>

#include "desktop/HeadlessWindowSystem.h"
#include "platform/Path.h"

namespace velmora::desktop {

namespace {

// Animations move in steps of about one frame of a 60 Hz display.
constexpr std::chrono::nanoseconds kFrame{16'666'667};

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, const WindowOptions& options)
    : system_(system), options_(options), frame_(options.contentRect), alpha_(options.alpha) {}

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
  system_.bringToFront(this);
}

void HeadlessWindow::orderOut() {
  isVisible_ = false;
  system_.takeOff(this);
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
  const Color background =
      options_.isOpaque ? options_.background.withAlpha(1) : options_.background;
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
