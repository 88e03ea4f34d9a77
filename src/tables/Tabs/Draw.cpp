/*
 * Lists the Draw tab entries as one static list built on first use.
 */
#include "tables/Tabs/Tabs.h"

// The Draw tab: drawing tools, erasers and pens.

namespace velmora {

const std::vector<Shortcut>& drawShortcuts() {
  // Eraser takes a second letter, E again for Stroke Eraser. Pens is unlisted, so G only opens it.
  static const std::vector<Shortcut> list{
      command("S", "Select"),
      command("D", "Draw"),
      menu("E", "Eraser",
           {
               command("E", "Stroke Eraser"),
               command("S", "Small Eraser"),
               command("M", "Medium Eraser"),
               command("G", "Segment Eraser"),
           }),
      command("L", "Lasso Select"),
      unlistedMenu("G", "Pens"),
      command("T", "Draw with Trackpad"),
  };
  return list;
}

}  // namespace velmora
