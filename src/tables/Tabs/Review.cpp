/*
 * Defines the Review tab's entry list, built into a function-local static on the first call and
 * returned by const reference.
 */
#include "tables/Tabs/Tabs.h"

// The Review tab: proofing, accessibility, comments, notes, protection and ink.

namespace velmora {

const std::vector<Shortcut>& reviewShortcuts() {
  // Check Accessibility, under A1, nests a further menu, Format as Table, so entries reach three
  // levels: A1, then T, then N or P. Previous and Previous Comment share V, Next and Next Comment
  // share N, and the two Show entries share H; each pair differs only by name. Show All Comments
  // takes A2.
  static const std::vector<Shortcut> list{
      command("S", "Spelling"),
      command("E", "Thesaurus"),
      command("W", "Workbook Statistics"),
      menu("A1", "Check Accessibility",
           {
               command("C", "Check Accessibility"),
               command("A", "Alt Text"),
               menu("T", "Format as Table",
                    {
                        command("N", "New Table Style..."),
                        command("P", "New Pivot Table Style..."),
                    }),
               command("U", "Unmerge Cells"),
               command("H", "Accessibility Help"),
           }),
      command("C", "New Comment"),
      command("D", "Delete"),
      command("V", "Previous"),
      command("V", "Previous Comment"),
      command("N", "Next"),
      command("N", "Next Comment"),
      command("H", "Show/Hide Comment"),
      command("H", "Show Comments"),
      command("A2", "Show All Comments"),
      menu("T", "Notes",
           {
               command("N", "New Note"),
               command("P", "Previous Note"),
               command("T", "Next Note"),
               command("O", "Show/Hide Note"),
               command("S", "Show All Notes"),
               command("C", "Convert to Comments"),
           }),
      command("PS", "Protect Sheet"),
      command("PW", "Protect Workbook"),
      command("O", "Always Open as Read-only"),
      menu("I", "Hide Ink",
           {
               command("H", "Hide Ink"),
               command("S", "Delete All Ink on Sheet"),
               command("W", "Delete All Ink in Workbook"),
           }),
  };
  return list;
}

}  // namespace velmora
