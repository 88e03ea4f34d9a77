/*
 * Builds the Timeline and Slicer lists by joining inline groups with the shared arrange list. Each
 * list is built once, on the first call, and returned by const reference.
 */
#include "tables/Tabs/Tabs.h"

// The Timeline and Slicer tabs: the two filter controls of tables and pivot tables.

namespace velmora {

const std::vector<Shortcut>& timelineShortcuts() {
  // Timeline places arrange and size between its leading and trailing groups: 3 + 7 + 4 + 4 = 18
  // entries, in that order.
  static const std::vector<Shortcut> list = joined({
      {
          command("T", "Timeline Caption:"),
          command("I", "Report Connections"),
          unlistedMenu("Q", "Quick Styles"),
      },
      arrangeShortcuts(),
      sizeShortcuts(),
      {
          command("SH", "Header"),
          command("SS", "Selection Label"),
          command("SB", "Scrollbar"),
          command("SL", "Time Level"),
      },
  });
  return list;
}

const std::vector<Shortcut>& slicerShortcuts() {
  // Slicer appends arrange but not size. Its own Height: and Width: entries come twice: G and D
  // first, then H and W, each marked occurrence 2.
  static const std::vector<Shortcut> list = joined({
      {
          command("T", "Slicer Caption:"),
          command("E", "Slicer Settings"),
          command("I", "Report Connections"),
          unlistedMenu("Q", "Quick Styles"),
      },
      arrangeShortcuts(),
      {
          command("C", "Columns:"),
          command("G", "Height:"),
          command("D", "Width:"),
          withOccurrence(command("H", "Height:"), 2),
          withOccurrence(command("W", "Width:"), 2),
      },
  });
  return list;
}

}  // namespace velmora
