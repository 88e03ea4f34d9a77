#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Button.h"
#include "platform/Executor.h"
#include "platform/GraphicsContext.h"
#include "platform/Window.h"

namespace velmora::desktop {

class HeadlessWindowSystem;

// A window of the headless window system: it keeps what it was made with and what it was told,
// so that a test or the program can look at it, and draws its content view when rendered.
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, const WindowOptions& options);
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame, bool display) override;
  double alpha() const override { return alpha_; }
  void setAlpha(double alpha) override;
  void animateAlpha(double target, Seconds duration, std::function<void()> completion) override;
  void setContentView(std::shared_ptr<View> view) override;
  View* contentView() const override { return contentView_.get(); }
  void orderFrontRegardless() override;
  void orderOut() override;
  bool isVisible() const override { return isVisible_; }
  Appearance effectiveAppearance() const override;
  const std::string& title() const override { return title_; }
  void setTitle(std::string title) override { title_ = std::move(title); }
  void center() override;
  void fitToContent() override;
  void makeKeyAndOrderFront() override;
  bool isKeyWindow() const override;
  bool makeFirstResponder(View* view) override;
  View* firstResponder() const override { return firstResponder_; }

  // What the user does at the keyboard while the window is key. Typed text goes to the first
  // responder when it takes text; false when nothing took it.
  bool type(std::string_view text);
  // Deletes the last character of the first responder's text.
  bool deleteBackward();
  // Return goes into a text view that has the keyboard as a line break; otherwise Return and
  // Escape press the shown, enabled button of the window that has them as key equivalent.
  // False when nothing took the key (the system would beep).
  bool pressKey(KeyEquivalent key);

  const WindowOptions& options() const { return options_; }
  // Whether it took the keyboard the last time it came forward: made key while its application
  // was active, rather than ordered in front of whichever application the user is in.
  bool tookKeyboard() const { return tookKeyboard_; }
  // Whether an alpha animation is under way.
  bool isAnimating() const { return animation_.has_value(); }
  // How often the content was asked to be drawn again at once.
  int displayCount() const { return displayCount_; }

  // Draws the window in its own coordinates (origin at its lower left): its background unless
  // clear, its content view, all at the window's alpha.
  void render(GraphicsContext& context);

 private:
  struct Animation {
    double from;
    double to;
    int frames;
    int framesShown;
    TimerId frameTimer;
  };

  void stopAnimation();
  void showFrame();
  void finish(TimerId endTimer, std::uint64_t generation, std::function<void()> completion);

  HeadlessWindowSystem& system_;
  WindowOptions options_;
  Rect frame_;
  double alpha_;
  bool isVisible_ = false;
  bool tookKeyboard_ = false;
  int displayCount_ = 0;
  std::string title_;
  View* firstResponder_ = nullptr;
  std::shared_ptr<View> contentView_;
  std::optional<Animation> animation_;
  std::uint64_t animationGeneration_ = 0;
  std::set<TimerId> endTimers_;
  // Lets work posted to the main thread tell whether the window is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::desktop
