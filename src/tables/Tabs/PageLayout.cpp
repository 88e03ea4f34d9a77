/*
 * Defines the Page Layout tab's entry list in a function-local static vector. The vector is built
 * on the first call and returned by const reference after that, so every caller reads the same
 * entries for the life of the program. Each entry is given a key string and a name. Menu entries
 * also take a braced list of child entries.
 */
#include "tables/Tabs/Tabs.h"

// The Page Layout tab: themes, page setup, scaling and sheet options.

namespace velmora {

const std::vector<Shortcut>& pageLayoutShortcuts() {
  // View and Print each appear twice. VG and PG are the first entries of each name. VH and PH are
  // passed to withOccurrence with 2, which sets them apart from the earlier entries of the same
  // name.
  static const std::vector<Shortcut> list{
      menu("TH", "Themes",
           {
               command("B", "Browse for Themes..."),
               command("A", "Save Current Theme..."),
           }),
      unlistedMenu("TC", "Colours"),
      unlistedMenu("TF", "Fonts"),
      menu("M", "Margins",
           {
               command("A", "Custom Margins..."),
           }),
      menu("O", "Orientation",
           {
               command("P", "Portrait"),
               command("L", "Landscape"),
           }),
      unlistedMenu("SZ", "Size"),
      menu("R", "Print Area",
           {
               command("S", "Set Print Area"),
               command("C", "Clear Print Area"),
           }),
      menu("B", "Breaks",
           {
               command("I", "Insert Page Break"),
               command("R", "Remove Page Break"),
               command("A", "Reset All Page Breaks"),
           }),
      command("G", "Background"),
      command("I", "Print Titles"),
      command("SP", "Page Setup"),
      command("W", "Width:"),
      command("H", "Height:"),
      command("VG", "View"),
      command("PG", "Print"),
      withOccurrence(command("VH", "View"), 2),
      withOccurrence(command("PH", "Print"), 2),
      command("SL", "Right-to-left Sheet"),
  };
  return list;
}

}  // namespace velmora
