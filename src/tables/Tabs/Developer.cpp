/*
 * Lists the Automate and Developer tab entries as two static lists, each made on its first call.
 */
#include "tables/Tabs/Tabs.h"

// The Automate and Developer tabs: Office scripts, then macros, add-ins and form controls.

namespace velmora {

const std::vector<Shortcut>& automateShortcuts() {
  // Office Scripts is unlisted, so its letter M only opens it. New Script and View Scripts each
  // take one more letter for their items.
  static const std::vector<Shortcut> list{
      menu("N", "New Script",
           {
               command("C", "Create in Code Editor"),
               command("R", "Create from Recording"),
               command("D", "Draft Using AI (Preview)"),
           }),
      menu("V", "View Scripts",
           {
               command("R", "Recent Scripts"),
               command("W", "Scripts from this Workbook"),
               command("S", "Samples"),
           }),
      unlistedMenu("M", "Office Scripts"),
      command("A", "All Scripts"),
      command("T", "Automate a Task"),
  };
  return list;
}

const std::vector<Shortcut>& developerShortcuts() {
  // Two rows share a line only for layout, and order still runs row by row. Every form control
  // takes C and then a second letter, such as CB for Button.
  static const std::vector<Shortcut> list{
      command("V", "Visual Basic"),   command("PM", "Macros"),
      command("R", "Record Macro"),   command("U", "Use Relative References"),
      command("H", "Excel Add-ins"),  command("CB", "Button"),
      command("CG", "Group Box"),     command("CO", "Combo Box"),
      command("CE", "Label"),         command("CK", "Checkbox"),
      command("CR", "Scroll Bar"),    command("CS", "List Box"),
      command("CJ", "Option Button"), command("CP", "Spinner"),
  };
  return list;
}

}  // namespace velmora
