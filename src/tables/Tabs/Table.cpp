/*
 * Defines the Table tab's entry list, built once on the first call and returned by const
 * reference.
 */
#include "tables/Tabs/Tabs.h"

// The Table tab, shown while a table is selected.

namespace velmora {

const std::vector<Shortcut>& tableShortcuts() {
  // Entries are laid out two to a source line, but the list is flat: fourteen entries, twelve
  // commands and two unlistedMenu entries.
  static const std::vector<Shortcut> list{
      command("A", "Table Name:"),       command("V", "Summarise with Pivot Table"),
      command("M", "Remove Duplicates"), command("G", "Convert to Range"),
      command("E", "Insert Slicer"),     unlistedMenu("F", "Refresh"),
      command("O", "Header Row"),        command("T", "Total Row"),
      command("R", "Banded Rows"),       command("C", "First Column"),
      command("N", "Last Column"),       command("U", "Banded Columns"),
      command("B", "Filter Button"),     unlistedMenu("S", "Quick Styles"),
  };
  return list;
}

}  // namespace velmora
