/*
 * Lists the Data tab's entries in ribbon order as one static list built on first use.
 */
#include "tables/Tabs/Tabs.h"

// The Data tab: getting and refreshing data, data types, sorting and filtering, data tools and
// outline.

namespace velmora {

const std::vector<Shortcut>& dataShortcuts() {
  // Two-letter keys share a first letter with their neighbours: PN and PP, then DS, DC and DG,
  // then SA, SD and SS. Properties appears both here as PP and inside Refresh All as O, and the
  // name set keeps it once. Refresh All names both the menu and its first item, so R then A
  // refreshes everything. The Group and Ungroup menus repeat their own letter for their first
  // item: G then G, and U then U.
  static const std::vector<Shortcut> list{
      menu("PN", "Get Data (Power Query)",
           {
               command("G", "Get Data (Power Query)..."),
               command("L", "Launch Power Query Editor..."),
               command("S", "Data Source Settings..."),
               command("D", "From Database (Microsoft Query)"),
               command("H", "From HTML"),
               command("T", "From Text (Legacy)"),
               command("O", "From SQL Server ODBC"),
           }),
      menu("R", "Refresh All",
           {
               command("A", "Refresh All"),
               command("R", "Refresh"),
               command("S", "Refresh Status"),
               command("C", "Cancel Refresh"),
               command("O", "Properties"),
           }),
      command("O", "Queries & Connections"),
      command("PP", "Properties"),
      command("K", "Workbook Links"),
      command("DS", "Stocks"),
      command("DC", "Currencies"),
      command("DG", "Geography"),
      command("SA", "Sort A to Z"),
      command("SD", "Sort Z to A"),
      command("SS", "Sort"),
      command("T", "Filter"),
      command("C", "Clear"),
      command("Y", "Reapply"),
      command("Q", "Advanced"),
      command("E", "Text to Columns"),
      command("FF", "Flash-fill"),
      command("M", "Remove Duplicates"),
      menu("V", "Data Validation",
           {
               command("V", "Data Validation..."),
               command("I", "Circle Invalid Data"),
               command("R", "Clear Validation Circles"),
           }),
      command("N", "Consolidate"),
      menu("W", "What-if Analysis",
           {
               command("S", "Scenario Manager..."),
               command("G", "Goal Seek..."),
               command("T", "Data Table..."),
           }),
      menu("G", "Group",
           {
               command("G", "Group..."),
               command("A", "Auto-outline"),
           }),
      menu("U", "Ungroup",
           {
               command("U", "Ungroup..."),
               command("C", "Clear Outline"),
           }),
      command("B", "Subtotal"),
      command("J", "Show Detail"),
      command("H", "Hide Detail"),
      command("L", "Analysis Tools"),
  };
  return list;
}

}  // namespace velmora
