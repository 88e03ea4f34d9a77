#pragma once

#include <string_view>

#include "platform/Button.h"
#include "platform/View.h"

namespace velmora::desktop {

// The first button in the view's tree, in the order the views were added, with this title;
// hidden buttons included (a test may want to see that a button is hidden).
Button* findButton(View& root, std::string_view title);

// The first view of the type in the tree, in the order the views were added.
template <typename T>
T* findView(View& root) {
  if (auto* found = dynamic_cast<T*>(&root)) {
    return found;
  }
  for (const auto& subview : root.subviews()) {
    if (T* found = findView<T>(*subview)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace velmora::desktop
