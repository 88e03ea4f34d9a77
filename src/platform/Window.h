#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Appearance.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/SystemColor.h"
#include "platform/View.h"

namespace velmora {

// Bits of a window's frame and title bar; none at all is a borderless window.
using WindowStyle = std::uint32_t;
namespace windowStyle {
inline constexpr WindowStyle borderless = 0;
inline constexpr WindowStyle titled = 1u << 0;
inline constexpr WindowStyle closable = 1u << 1;
inline constexpr WindowStyle miniaturizable = 1u << 2;
inline constexpr WindowStyle resizable = 1u << 3;
// A panel that shows without making its application active, so the application in front keeps
// the keyboard.
inline constexpr WindowStyle nonactivatingPanel = 1u << 7;
}  // namespace windowStyle

// Where a window stands among others: a higher level is always in front of a lower one.
using WindowLevel = int;
namespace windowLevel {
inline constexpr WindowLevel normal = 0;
inline constexpr WindowLevel floating = 3;
inline constexpr WindowLevel status = 25;
inline constexpr WindowLevel popUpMenu = 101;
}  // namespace windowLevel

// How a window takes part in Spaces and full-screen windows; the bits combine.
using CollectionBehavior = std::uint32_t;
namespace collectionBehavior {
inline constexpr CollectionBehavior none = 0;
inline constexpr CollectionBehavior joinsAllSpaces = 1u << 0;
// The window comes to the Space the user is on when it is shown.
inline constexpr CollectionBehavior moveToActiveSpace = 1u << 1;
inline constexpr CollectionBehavior fullScreenAuxiliary = 1u << 8;
}  // namespace collectionBehavior

// What a window is made with and keeps.
struct WindowOptions {
  Rect contentRect;
  WindowStyle style = windowStyle::borderless;
  WindowLevel level = windowLevel::normal;
  CollectionBehavior collectionBehavior = collectionBehavior::none;
  // A window that is not opaque lets what lies behind it show through its clear parts.
  bool isOpaque = true;
  Color background = Color::white(0.93);
  // A background that follows the appearance, in place of the fixed one.
  std::optional<SystemColor> backgroundColor;
  bool ignoresMouseEvents = false;
  double alpha = 1;
};

// A window of the window system. Made hidden; `orderFrontRegardless` shows it.
class Window {
 public:
  virtual ~Window() = default;

  // In global window-system coordinates (origin at the first screen's lower left, y upwards).
  virtual Rect frame() const = 0;
  // `display` asks for the content to be drawn again at once.
  virtual void setFrame(const Rect& frame, bool display) = 0;

  virtual double alpha() const = 0;
  virtual void setAlpha(double alpha) = 0;
  // Moves the alpha to the target over the duration (at once for zero). The completion runs on
  // the main thread when the animation's time is over, also when a later animation took over.
  virtual void animateAlpha(double target, Seconds duration, std::function<void()> completion) = 0;

  // The view that fills the window; it takes the window's size.
  virtual void setContentView(std::shared_ptr<View> view) = 0;
  virtual View* contentView() const = 0;

  // Puts the window in front of the others of its level, whichever application is active.
  virtual void orderFrontRegardless() = 0;
  virtual void orderOut() = 0;
  virtual bool isVisible() const = 0;

  virtual Appearance effectiveAppearance() const = 0;

  // Shown in the title bar of a titled window.
  virtual const std::string& title() const = 0;
  virtual void setTitle(std::string title) = 0;

  // The frame of a window of this style around a content rectangle; the same rectangle where the
  // title bar lies outside the frame.
  virtual Rect frameRectForContentRect(const Rect& content) const { return content; }

  // Places the window a little above the middle of the main screen's visible area.
  virtual void center() = 0;
  // Gives the window the content view's fitting size, its top edge staying where it is, and lays
  // the content out again: after rows were shown or hidden, or texts changed.
  virtual void fitToContent() = 0;

  // Shows the window in front of the others of its level and gives it the keyboard.
  virtual void makeKeyAndOrderFront() = 0;
  virtual bool isKeyWindow() const = 0;
  // The view of the window that takes the keys typed into it; false (and no change) when the view
  // cannot take them or is not in this window.
  virtual bool makeFirstResponder(View* view) = 0;
  virtual View* firstResponder() const = 0;
};

}  // namespace velmora
