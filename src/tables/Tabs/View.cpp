#include "tables/Tabs/Tabs.h"

// The View tab: sheet views, workbook views, show, zoom, window and macros.
// The freeze commands are listed twice, for the two ways Office shows them: one menu button, or
// separate buttons. With the menu button on screen, F takes it and FF finds no button.

namespace velmora {

const std::vector<Shortcut>& viewShortcuts() {
  static const std::vector<Shortcut> list{
      command("VC", "Switch Sheet View"),
      command("VK", "Keep"),
      command("VE", "Exit"),
      command("VN", "New"),
      command("VO", "Options"),
      command("L", "Normal"),
      command("I", "Page Break Preview"),
      command("P", "Page Layout"),
      command("C", "Custom Views"),
      command("R", "Ruler"),
      command("VG", "Gridlines"),
      command("VF", "Formula Bar"),
      command("VH", "Headings"),
      command("Q", "Zoom"),
      command("J", "Zoom to 100%"),
      command("G", "Zoom to Selection"),
      command("N", "New Window"),
      command("A", "Arrange All"),
      withRole(menu("F", "Freeze Panes",
                    {
                        command("F", "Freeze Panes"),
                        command("F", "Unfreeze Panes"),
                        command("R", "Freeze Top Row"),
                        command("C", "Freeze First Column"),
                    }),
               "AXMenuButton"),
      command("FF", "Freeze Panes"),
      command("FF", "Unfreeze Panes"),
      command("FR", "Freeze Top Row"),
      command("FC", "Freeze First Column"),
      command("S", "Split"),
      command("H", "Hide"),
      command("U", "Unhide"),
      unlistedMenu("W", "Switch Windows"),
      command("MV", "View Macros"),
      command("MR", "Record Macro"),
      command("MU", "Use Relative References"),
  };
  return list;
}

}  // namespace velmora
