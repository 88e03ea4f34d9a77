#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/Appearance.h"
#include "platform/Geometry.h"
#include "platform/GraphicsContext.h"

namespace velmora {

class Window;

// A rectangle of a window that draws itself. Coordinates are unflipped: origin at the lower left,
// y upwards; a view's frame is in its superview's coordinates (the window's for a content view).
class View {
 public:
  explicit View(const Rect& frame = {}) : frame_(frame) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  Rect bounds() const { return {0, 0, frame_.width(), frame_.height()}; }

  // Draws the view's own content in its bounds; subviews are drawn afterwards, over it.
  virtual void draw(GraphicsContext& context);

  // Draws this view and then its subviews, each translated to its frame and clipped to it, and
  // marks them all as displayed.
  void display(GraphicsContext& context);
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }

  void addSubview(std::shared_ptr<View> view);
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  View* superview() const { return superview_; }

  // The appearance the view draws in: its own when set, else its superview's, else its
  // window's, else light.
  void setAppearance(std::optional<Appearance> appearance) { appearance_ = appearance; }
  Appearance effectiveAppearance() const;

  Window* window() const;
  // Called by the window whose content view this becomes (or stops being, with nullptr).
  void setWindow(Window* window) { window_ = window; }

 private:
  Rect frame_;
  bool needsDisplay_ = true;
  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;
  Window* window_ = nullptr;
  std::optional<Appearance> appearance_;
};

}  // namespace velmora
