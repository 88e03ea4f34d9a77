/*
 * Searches a view tree depth first for a button with the given title, checking each view before
 * its subviews; the first match wins.
 */
#include "desktop/ViewSearch.h"

namespace velmora::desktop {

Button* findButton(View& root, std::string_view title) {
  if (auto* button = dynamic_cast<Button*>(&root); button != nullptr && button->title() == title) {
    return button;
  }
  for (const auto& subview : root.subviews()) {
    if (Button* found = findButton(*subview, title)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace velmora::desktop
