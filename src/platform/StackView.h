#pragma once

#include <memory>
#include <vector>

#include "platform/View.h"

namespace velmora {

enum class StackOrientation { horizontal, vertical };

// Where the arranged views of a stack stand across its axis: for a vertical stack, at the leading
// edge, centred, or stretched to the stack's width; for a horizontal one, at the top, centred or
// stretched to its height (leading is the top).
enum class StackAlignment { leading, center, fill };

// Lays out its arranged views in a row or a column, with a spacing between neighbours and insets
// at its edges; hidden views take no room and no spacing. The stack fits around its views; when
// given more room along its axis, the views that stretch share it, else it stays after the last.
class StackView : public View {
 public:
  // What the system puts between neighbouring controls when nothing else is asked for.
  static constexpr double standardSpacing = 8;

  virtual StackOrientation orientation() const = 0;
  virtual StackAlignment alignment() const = 0;
  virtual void setAlignment(StackAlignment alignment) = 0;
  virtual double spacing() const = 0;
  virtual void setSpacing(double spacing) = 0;
  virtual const EdgeInsets& edgeInsets() const = 0;
  virtual void setEdgeInsets(const EdgeInsets& insets) = 0;
  // Another spacing after this arranged view, instead of the stack's own.
  virtual void setCustomSpacing(double spacing, const View& after) = 0;

  virtual void addArrangedSubview(std::shared_ptr<View> view) = 0;
  virtual std::vector<View*> arrangedSubviews() const = 0;
};

}  // namespace velmora
