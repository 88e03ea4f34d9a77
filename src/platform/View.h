#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/Appearance.h"
#include "platform/Geometry.h"
#include "platform/GraphicsContext.h"

namespace velmora {

class Window;

// Distances between a subview's edges and its superview's (leading and trailing are left and
// right: the program's texts run left to right).
struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
};

// A rectangle of a window that draws itself. Coordinates are unflipped: origin at the lower left,
// y upwards; a view's frame is in its superview's coordinates (the window's for a content view).
class View {
 public:
  explicit View(const Rect& frame = {}) : frame_(frame) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const Rect& frame() const { return frame_; }
  // Also lays out the subviews for the new size (`layOut`).
  void setFrame(const Rect& frame);
  Rect bounds() const { return {0, 0, frame_.width(), frame_.height()}; }

  // The smallest size that shows the content whole: a pinned subview's fitting size with its
  // insets; zero for a view that has no content size of its own.
  virtual Size fittingSize() const;
  // The height the view needs when it is given the width: the fitting height unless the content
  // flows into lines (wrapping text, stacks of it).
  virtual double fittingHeight(double width) const;

  // Places the subviews in the view's bounds; runs at every change of frame. Holds a pinned
  // subview at its insets unless a subclass lays out otherwise.
  virtual void layOut();

  // A hidden view is not drawn, takes no clicks or keys and takes no room in a stack.
  void setHidden(bool hidden);
  bool isHidden() const { return isHidden_; }
  // Whether the view or one of its superviews is hidden.
  bool isHiddenOrHasHiddenAncestor() const;

  // Sizes that layouts keep to whatever the content's fitting size, as width and height
  // constraints hold a view.
  void setFixedWidth(std::optional<double> width) { fixedWidth_ = width; }
  std::optional<double> fixedWidth() const { return fixedWidth_; }
  void setFixedHeight(std::optional<double> height) { fixedHeight_ = height; }
  std::optional<double> fixedHeight() const { return fixedHeight_; }
  // A view that gives way: a stack hands its spare room along its axis to such views (an empty
  // view that pushes the buttons after it to the far end, say).
  void setStretches(bool stretches) { stretches_ = stretches; }
  bool stretches() const { return stretches_; }
  // The fitting size with the fixed sizes in force; a fixed width decides the height.
  Size constrainedFittingSize() const;

  // Whether the view can take the keyboard (text fields and text views).
  virtual bool acceptsFirstResponder() const { return false; }

  // Draws the view's own content in its bounds; subviews are drawn afterwards, over it.
  virtual void draw(GraphicsContext& context);

  // Draws this view and then its subviews, each translated to its frame and clipped to it, and
  // marks them all as displayed.
  void display(GraphicsContext& context);
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }

  void addSubview(std::shared_ptr<View> view);
  // Adds the subview held at fixed distances from this view's edges, as layout constraints hold
  // it: it follows this view's size, and this view fits around it. One such subview at most.
  void addSubview(std::shared_ptr<View> view, const EdgeInsets& pinnedAt);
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
  bool isHidden_ = false;
  bool stretches_ = false;
  std::optional<double> fixedWidth_;
  std::optional<double> fixedHeight_;
  bool needsDisplay_ = true;
  View* pinned_ = nullptr;
  EdgeInsets pinnedAt_;
  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;
  Window* window_ = nullptr;
  std::optional<Appearance> appearance_;
};

}  // namespace velmora
