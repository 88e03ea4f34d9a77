/*
 * Defines the Sparkline tab's entry list, built into a function-local static on the first call and
 * returned by const reference.
 */
#include "tables/Tabs/Tabs.h"

// The Sparkline tab, shown while a sparkline is selected.

namespace velmora {

const std::vector<Shortcut>& sparklineShortcuts() {
  // Edit Data and Sparkline Colour mix commands with unlistedMenu children, while Marker Colour
  // holds only unlistedMenu entries. Several top-level letters recur as child keys: W under Edit
  // Data, M under both colour menus, and H, N, F and L under Marker Colour. Style and Axis are
  // top-level unlistedMenu entries.
  static const std::vector<Shortcut> list{
      menu("D", "Edit Data",
           {
               command("E", "Edit Group Location & Data..."),
               command("S", "Edit Single Sparkline's Data..."),
               unlistedMenu("H", "Hidden & Empty Cells"),
               command("W", "Switch Row/Column"),
           }),
      command("L", "Line"),
      command("O", "Column"),
      command("W", "Win/Loss"),
      command("H", "High Point"),
      command("P", "Low Point"),
      command("N", "Negative Points"),
      command("F", "First Point"),
      command("S", "Last Point"),
      command("M", "Markers"),
      unlistedMenu("E", "Sparkline Style"),
      menu("R", "Sparkline Colour",
           {
               command("M", "More Colours..."),
               unlistedMenu("W", "Weight"),
           }),
      menu("T", "Marker Colour",
           {
               unlistedMenu("N", "Negative Points"),
               unlistedMenu("M", "Markers"),
               unlistedMenu("H", "High Point"),
               unlistedMenu("L", "Low Point"),
               unlistedMenu("F", "First Point"),
               unlistedMenu("P", "Last Point"),
           }),
      unlistedMenu("A", "Axis"),
      command("G", "Group"),
      command("U", "Ungroup"),
      menu("C", "Clear",
           {
               command("C", "Clear Selected Sparklines"),
               command("L", "Clear Selected Sparkline Groups"),
           }),
  };
  return list;
}

}  // namespace velmora
