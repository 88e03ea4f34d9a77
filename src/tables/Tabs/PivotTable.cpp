/*
 * Defines the Analyse and Design lists in function-local static vectors, built on the first call
 * and then returned by const reference. Top-level entries are commands or menus, and a menu's
 * braced list holds its children. Child keys often repeat top-level letters: Options, under T,
 * holds T, P and G, and both T and G are top-level keys too.
 */
#include "tables/Tabs/Tabs.h"

// The two pivot table tabs: Pivot Table Analyse and the pivot table's Design.

namespace velmora {

const std::vector<Shortcut>& pivotTableAnalyseShortcuts() {
  // Options and Refresh each list, as their first child, a command with their own name. The
  // two-letter keys SF, ST and SC all begin with S, and no top-level entry uses S alone. Group
  // Selection, under K, is built with unlistedMenu and is given no children here. The twenty
  // top-level keys are all distinct.
  static const std::vector<Shortcut> list{
      command("N", "Pivot Table Name:"),
      menu("T", "Options",
           {
               command("T", "Options"),
               command("P", "Show Report Filter Pages..."),
               command("G", "Generate GetPivotData"),
           }),
      command("M", "Pivot Field Name:"),
      command("G", "Field Settings"),
      command("X", "Expand Field"),
      command("P", "Collapse Field"),
      unlistedMenu("K", "Group Selection"),
      command("SF", "Insert Slicer"),
      command("ST", "Insert Timeline"),
      command("SC", "Filter Connections"),
      menu("F", "Refresh",
           {
               command("R", "Refresh"),
               command("A", "Refresh All"),
               command("S", "Refresh Status"),
               command("C", "Cancel Refresh"),
               command("O", "Connection Properties..."),
           }),
      command("I", "Change Data Source"),
      menu("E", "Clear",
           {
               command("C", "Clear All"),
               command("F", "Clear Filters"),
           }),
      menu("W", "Select",
           {
               command("L", "Labels and Values"),
               command("V", "Values"),
               command("B", "Labels"),
               command("T", "Entire Pivot Table"),
               command("E", "Enable Selection"),
           }),
      command("V", "Move Pivot Table"),
      menu("J", "Fields, Items & Sets",
           {
               command("F", "Calculated Field..."),
               command("I", "Calculated Item..."),
               command("S", "Solve Order..."),
               command("L", "List Formulas"),
           }),
      command("C", "Pivot Chart"),
      command("L", "Field List"),
      command("B", "+/- Buttons"),
      command("H", "Field Headers"),
  };
  // Returns the one shared vector; the braced list above is evaluated only during the first call.
  return list;
}

const std::vector<Shortcut>& pivotTableDesignShortcuts() {
  // All four menus list their options as plain commands, and none of them nests a further menu.
  // Quick Styles, under S, is an unlistedMenu with no children. Top-level R, for Banded Rows, also
  // appears as a child key under Grand Totals, Report Layout and Blank Rows.
  static const std::vector<Shortcut> list{
      menu("T", "Subtotals",
           {
               command("D", "Don't Show Subtotals"),
               command("B", "Show All Subtotals at Bottom of Group"),
               command("T", "Show All Subtotals at Top of Group"),
               command("I", "Include Filtered Items in Totals"),
           }),
      menu("G", "Grand Totals",
           {
               command("F", "Off for Rows & Columns"),
               command("N", "On for Rows & Columns"),
               command("R", "On for Rows Only"),
               command("C", "On for Columns Only"),
           }),
      menu("P", "Report Layout",
           {
               command("C", "Show in Compact Form"),
               command("O", "Show in Outline Form"),
               command("T", "Show in Tabular Form"),
               command("R", "Repeat All Item Labels"),
               command("N", "Don't Repeat Item Labels"),
           }),
      menu("B", "Blank Rows",
           {
               command("I", "Insert Blank Line after Each Item"),
               command("R", "Remove Blank Line after Each Item"),
           }),
      command("W", "Row Headers"),
      command("H", "Column Headers"),
      command("R", "Banded Rows"),
      command("U", "Banded Columns"),
      unlistedMenu("S", "Quick Styles"),
  };
  // Every call after the first returns the same object, so the list's contents are fixed once
  // built.
  return list;
}

}  // namespace velmora
