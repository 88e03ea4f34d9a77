/*
 * Builds Word's ribbon table: for each tab, a key, a name, two optional fields, its entry list and
 * its list of group entries. The per-tab helpers return fresh vectors by value. They sit in an
 * unnamed namespace, so they have internal linkage and are distinct from the same-named Excel
 * functions declared in Tabs.h. makeWordTabs calls each helper once, and wordTabs runs
 * makeWordTabs on its first call and keeps the result in a function-local static.
 */
#include "tables/WordRibbon.h"

namespace velmora {
namespace {

// Entries stand in ribbon order: among same-named elements, earlier entries take earlier ones, and
// of two entries under the same keys and name the first form found on screen wins.

std::vector<Shortcut> homeShortcuts() {
  return {
      menu("V", "Paste", {command("S", "Paste Special...")}),
      command("X", "Cut"),
      command("C", "Copy"),
      command("FP", "Format"),
      command("FF", "Font:"),
      command("FS", "Font Size:"),
      command("FG", "Grow Font"),
      command("FK", "Shrink Font"),
      command("7", "Change Case"),
      command("E", "Clear Formatting"),
      command("FR", "Phonetic Guide"),
      command("FB", "Character Border"),
      command("1", "Bold"),
      command("2", "Italic"),
      command("3", "Underline"),
      command("4", "Strikethrough"),
      command("5", "Subscript"),
      command("6", "Superscript"),
      menu("FT", "Text Effects",
           {
               menu("O", "Outline",
                    {
                        command("M", "More Outline Colours..."),
                        menu("W", "Weight", {command("M", "More Lines...")}),
                        menu("D", "Dashes", {command("M", "More Lines...")}),
                    }),
               menu("S", "Shadow", {command("S", "Shadow Options...")}),
               menu("R", "Reflection", {command("R", "Reflection Options...")}),
               menu("G", "Glow",
                    {
                        unlistedMenu("M", "More Glow Colours"),
                        command("G", "Glow Options..."),
                    }),
               command("N", "Number Styles"),
               command("L", "Ligatures"),
               command("T", "Stylistic Sets"),
           }),
      command("I", "Text Highlight Colour"),
      menu("FC", "Font Colour",
           {
               command("M", "More Colours..."),
               menu("G", "Gradient", {command("M", "More Gradients...")}),
           }),
      command("FH", "Character Shading"),
      command("FE", "Enclose Characters"),
      menu("U", "Bulletpoints", {command("D", "Define New Bulletpoint...")}),
      menu("N", "Numbering", {command("D", "Define New Number Format...")}),
      menu("M", "Multi-level List",
           {
               command("D", "Define New Multi-level List..."),
               command("L", "Define New List Style..."),
           }),
      command("AO", "Decrease Indent"),
      command("AI", "Increase Indent"),
      command("9", "Left to Right"),
      command("0", "Right to Left"),
      menu("AA", "Asian Layout",
           {
               command("T", "Horizontal in Vertical..."),
               command("M", "Combine Characters..."),
               command("W", "Two Lines in One..."),
               command("I", "Fit Text..."),
               unlistedMenu("C", "Character Scaling"),
           }),
      command("SO", "Sort"),
      command("8", "Show formatting marks"),
      command("8", "Show Editing Marks"),
      command("AL", "Align to Left"),
      command("AC", "Centre"),
      command("AR", "Align to Right"),
      // "Justify" shows either as a menu button or as a check box.
      withRole(menu("AJ", "Justify",
                    {
                        command("J", "Justify"),
                        command("L", "Justify Low"),
                        command("M", "Justify Medium"),
                        command("H", "Justify High"),
                    }),
               "AXMenuButton"),
      withRole(command("AJ", "Justify"), "AXCheckBox"),
      command("AD", "Distributed"),
      command("AH", "Distribute"),
      command("K", "Line and Paragraph Spacing"),
      unlistedMenu("H", "Shading"),
      menu("B", "Borders",
           {
               command("Z", "Horizontal Line"),
               command("D", "Draw Table"),
               command("G", "View Gridlines"),
               command("O", "Borders and Shading..."),
           }),
      menu("L", "Styles", {command("C", "Clear Formatting")}),
      command("AS", "Add\u2011ins"),
  };
}

// Group entries for the Home tab. All four keys begin with Z, and none of the tab's own entries
// does.
std::vector<Shortcut> homeGroups() {
  return {
      command("ZL", "Clipboard"),
      command("ZF", "Font"),
      command("ZP", "Paragraph"),
      command("ZS", "Styles"),
  };
}

std::vector<Shortcut> insertShortcuts() {
  return {
      unlistedMenu("V", "Cover Page"),
      command("NP", "Blank Page"),
      command("B", "Page Break"),
      menu("T", "Table",
           {
               command("I", "Insert Table..."),
               command("D", "Draw Table"),
               command("V", "Convert Text to Table..."),
           }),
      menu("P", "Pictures", {command("P", "Picture from File...")}),
      command("SH", "Shapes"),
      // The menu-button form first; the plain button serves when there is none.
      withRole(menu("S3", "3D Models",
                    {
                        command("D", "This Device..."),
                        command("S", "Stock 3D Models..."),
                    }),
               "AXMenuButton"),
      command("S3", "3D Models"),
      unlistedMenu("M", "SmartArt"),
      menu("SC", "Screenshot", {command("C", "Screen Clipping")}),
      command("AS", "Get Add\u2011ins"),
      menu("AP", "My Add-ins",
           {
               command("S", "See All..."),
               command("X", "Extensibility Experimentation Pane"),
           }),
      command("A1", "Add-in 1"),
      command("A2", "Add-in 2"),
      command("A3", "Add-in 3"),
      command("A4", "Add-in 4"),
      command("A5", "Add-in 5"),
      command("A6", "Add-in6"),
      command("I", "Link"),
      command("K", "Bookmark"),
      command("RF", "Cross-reference"),
      command("C", "Comment"),
      menu("H", "Header",
           {
               command("E", "Edit Header"),
               command("R", "Remove Header"),
           }),
      menu("O", "Footer",
           {
               command("E", "Edit Footer"),
               command("R", "Remove Footer"),
           }),
      menu("NU", "Page Number",
           {
               command("F", "Format Page Numbers..."),
               command("R", "Remove Page Numbers"),
           }),
      menu("X", "Text Box",
           {
               command("X", "Draw Text Box"),
               command("V", "Draw Vertical Text Box"),
           }),
      command("W", "WordArt"),
      menu("RC", "Drop Cap", {command("D", "Drop Cap Options...")}),
      command("F", "Field"),
      command("D", "Date & Time"),
      menu("J", "Object",
           {
               command("J", "Object..."),
               command("F", "Text from File..."),
           }),
      menu("E", "Equation", {command("S", "Save Equation to Gallery...")}),
      command("U", "Advanced Symbol"),
      command("SN", "Number"),
      command("SE", "eSignature fields"),
  };
}

// Eight of the nine group keys begin with Z. Comments uses a plain C, the same key as the Comment
// entry in insertShortcuts, and its name differs from that entry's only by the final s.
std::vector<Shortcut> insertGroups() {
  return {
      command("ZP", "Pages"),           command("ZB", "Tables"), command("ZI", "Illustrations"),
      command("ZQ", "Media"),           command("ZL", "Links"),  command("C", "Comments"),
      command("ZH", "Header & Footer"), command("ZT", "Text"),   command("ZS", "Symbols"),
  };
}

// Two top-level entries: Eraser, whose first child repeats the key E, and Pens, an unlistedMenu.
std::vector<Shortcut> drawShortcuts() {
  return {
      menu("E", "Eraser",
           {
               command("E", "Stroke Eraser"),
               command("S", "Small Eraser"),
               command("M", "Medium Eraser"),
           }),
      unlistedMenu("G", "Pens"),
  };
}

// A single group, Tools, under ZT.
std::vector<Shortcut> drawGroups() {
  return {
      command("ZT", "Tools"),
  };
}

// Colours and Fonts are plain commands here, while the Excel Page Layout list builds them with
// unlistedMenu. Themes puts Reset to Theme from Template ahead of the two children that both lists
// share.
std::vector<Shortcut> designShortcuts() {
  return {
      menu("TH", "Themes",
           {
               command("R", "Reset to Theme from Template"),
               command("B", "Browse for Themes..."),
               command("A", "Save Current Theme..."),
           }),
      menu("S", "Style Set",
           {
               command("R", "Reset to Default Style Set"),
               command("S", "Save as a New Style Set..."),
           }),
      command("TC", "Colours"),
      command("TF", "Fonts"),
      command("PS", "Paragraph Spacing"),
      command("D", "Set as Default"),
      menu("PC", "Page Colour", {command("M", "More Colours...")}),
      command("PW", "Watermark"),
      command("PB", "Page Borders"),
  };
}

// Document Formatting takes D, the key of Set as Default in designShortcuts, rather than a Z key.
// Page Background keeps ZB.
std::vector<Shortcut> designGroups() {
  return {
      command("D", "Document Formatting"),
      command("ZB", "Page Background"),
  };
}

std::vector<Shortcut> layoutShortcuts() {
  // IL and IR each serve two names: Left: and Before for IL, Right: and After for IR. SB and SA
  // carry Before: and After:, with colons. The arrange menus near the end share the keys AF, AE,
  // AP, AA, AG and AY with the Excel arrange list, but list their own children, such as Align to
  // Page and Grid Settings....
  return {
      menu("Q", "Text Direction", {command("X", "Text Direction Options...")}),
      menu("M", "Margins", {command("A", "Custom Margins...")}),
      command("O", "Orientation"),
      command("SZ", "Size"),
      menu("J", "Columns", {command("C", "More Columns...")}),
      command("B", "Breaks"),
      menu("LN", "Line Numbers",
           {
               command("N", "None"),
               command("C", "Continuous"),
               command("R", "Restart Each Page"),
               command("E", "Restart Each Section"),
               command("S", "Suppress for Current Paragraph"),
               command("L", "Line Numbering Options..."),
           }),
      menu("H", "Hyphenation",
           {
               command("N", "None"),
               command("U", "Automatic"),
               command("M", "Manual"),
               command("H", "Hyphenation Options..."),
           }),
      command("IL", "Left:"),
      command("IR", "Right:"),
      command("SB", "Before:"),
      command("SA", "After:"),
      command("IL", "Before"),
      command("IR", "After"),
      menu("PO", "Position", {command("L", "More Layout Options...")}),
      menu("TW", "Wrap Text",
           {
               command("M", "Move with Text"),
               command("F", "Fix Position on Page"),
               command("L", "More Layout Options..."),
           }),
      menu("AF", "Bring Forwards",
           {
               command("F", "Bring Forwards"),
               command("R", "Bring to Front"),
               command("T", "Bring in Front of Text"),
           }),
      menu("AE", "Send Backwards",
           {
               command("B", "Send Backwards"),
               command("K", "Send to Back"),
               command("H", "Send Behind Text"),
           }),
      command("AP", "Selection Pane"),
      menu("AA", "Align",
           {
               command("L", "Align to Left"),
               command("C", "Align to Centre"),
               command("R", "Align to Right"),
               command("T", "Align to Top"),
               command("M", "Align to Middle"),
               command("B", "Align to Bottom"),
               command("H", "Distribute Horizontally"),
               command("V", "Distribute Vertically"),
               command("P", "Align to Page"),
               command("A", "Align to Margin"),
               command("O", "Align Selected Objects"),
               command("S", "View Gridlines"),
               command("G", "Grid Settings..."),
           }),
      menu("AG", "Group",
           {
               command("G", "Group"),
               command("E", "Regroup"),
               command("U", "Ungroup"),
           }),
      menu("AY", "Rotate",
           {
               command("R", "Rotate Right by 90\u00B0"),
               command("L", "Rotate Left by 90\u00B0"),
               command("V", "Flip Vertical"),
               command("H", "Flip Horizontal"),
               command("M", "More Rotation Options..."),
           }),
  };
}

// Three groups under ZS, ZG and ZA. Paragraph is ZG here, while the Home tab's Paragraph group is
// ZP.
std::vector<Shortcut> layoutGroups() {
  return {
      command("ZS", "Page Setup"),
      command("ZG", "Paragraph"),
      command("ZA", "Arrange"),
  };
}

std::vector<Shortcut> referencesShortcuts() {
  // Update Table appears three times: U takes the first button, V carries occurrence 2 and RU
  // carries occurrence 3. Next Footnote's menu begins with a child of its own name, under N.
  return {
      menu("T", "Table of Contents",
           {
               command("C", "Custom Table of Contents..."),
               command("R", "Remove Table of Contents"),
           }),
      command("A", "Add Text"),
      command("U", "Update Table"),
      command("F", "Insert Footnote"),
      command("E", "Insert Endnote"),
      menu("O", "Next Footnote",
           {
               command("N", "Next Footnote"),
               command("P", "Previous Footnote"),
               command("X", "Next Endnote"),
               command("V", "Previous Endnote"),
           }),
      command("H", "Show Notes"),
      command("C", "Insert Citation"),
      command("L", "Style:"),
      command("B", "Bibliography"),
      menu("SP", "Change Provider", {command("S", "See More Add-ins...")}),
      command("P", "Insert Caption"),
      command("G", "Insert Table of Figures"),
      // The tab shows three "Update Table" buttons; each entry picks its own.
      withOccurrence(command("V", "Update Table"), 2),
      command("RF", "Cross-reference"),
      command("N", "Mark Entry"),
      command("X", "Insert Index"),
      command("D", "Update Index"),
      command("I", "Mark Citation"),
      command("RT", "Insert Table of Authorities"),
      withOccurrence(command("RU", "Update Table"), 3),
  };
}

// Six group entries, each under a Z key.
std::vector<Shortcut> referencesGroups() {
  return {
      command("ZC", "Table of Contents"),
      command("ZF", "Footnotes"),
      command("ZB", "Citations & Bibliography"),
      command("ZP", "Captions"),
      command("ZI", "Index"),
      command("ZA", "Table of Authorities"),
  };
}

std::vector<Shortcut> mailingsShortcuts() {
  // Envelopes and Labels each appear twice: at the top as E and L, and, with a trailing ellipsis,
  // inside Start Mail Merge as V and A.
  return {
      command("E", "Envelopes"),
      command("L", "Labels"),
      menu("S", "Start Mail Merge",
           {
               command("L", "Letters"),
               command("E", "Email Messages"),
               command("V", "Envelopes..."),
               command("A", "Labels..."),
               command("D", "Directory"),
               command("N", "Normal Word Document"),
           }),
      menu("R", "Select Recipients",
           {
               command("E", "Use an Existing List..."),
               command("O", "Choose from Outlook Contacts..."),
           }),
      command("D", "Edit Recipient List"),
      command("I", "Insert Merge Field"),
      command("U", "Rules"),
      command("B", "Update Labels"),
      // The role keeps it off the folded group's button of the same name, so `ZP` stays lettered.
      withRole(command("P", "Preview Results"), "AXCheckBox"),
      command("Q", "First"),
      command("M", "Previous"),
      command("W", "Record:"),
      command("X", "Next"),
      command("V", "Last"),
      command("J", "Find Recipient"),
      menu("F", "Finish & Merge",
           {
               command("E", "Edit Individual Documents..."),
               command("P", "Print Documents..."),
           }),
  };
}

// Five groups, all under Z keys. ZP carries the same name as the P command in mailingsShortcuts.
std::vector<Shortcut> mailingsGroups() {
  return {
      command("ZC", "Create"),
      command("ZS", "Start Mail Merge"),
      command("ZW", "Write & Insert Fields"),
      command("ZP", "Preview Results"),
      command("ZF", "Finish"),
  };
}

std::vector<Shortcut> reviewShortcuts() {
  // S carries two names, Spelling & Grammar and Spelling and Grammar. Block Authors, under PB,
  // holds a child with the same key and name. Mark-up Options nests Balloons as a third level, and
  // Reviewers there is an unlistedMenu.
  return {
      command("S", "Spelling & Grammar"),
      command("S", "Spelling and Grammar"),
      command("E", "Thesaurus"),
      command("W", "Word Count"),
      menu("L", "Translate",
           {
               command("S", "Translate Selection"),
               command("T", "Translate Document"),
               command("L", "Set Document Translation Language..."),
           }),
      command("U", "Language"),
      command("C", "New Comment"),
      menu("D", "Delete",
           {
               command("D", "Delete"),
               command("A", "Delete All Comments Shown"),
               command("O", "Delete All Comments in Document"),
               command("R", "Delete All Resolved Comments"),
           }),
      command("O", "Resolve"),
      command("V", "Previous"),
      command("N", "Next"),
      command("K", "Show Comments"),
      // The menu-button form first; the plain button serves when there is none.
      withRole(menu("G", "Track Changes",
                    {
                        command("F", "For Everyone"),
                        command("J", "Just Mine"),
                    }),
               "AXMenuButton"),
      command("G", "Track Changes"),
      command("TD", "Display for Review"),
      menu("TM", "Mark-up Options",
           {
               command("C", "Comments"),
               command("K", "Ink"),
               command("I", "Insertions and Deletions"),
               command("F", "Formatting"),
               menu("B", "Balloons",
                    {
                        command("B", "Show Revisions in Balloons"),
                        command("I", "Show All Revisions In-line"),
                        command("O", "Only for Comments/Formatting"),
                        command("F", "Show Only Formatting in Balloons"),
                    }),
               unlistedMenu("S", "Reviewers"),
               command("P", "Preferences..."),
           }),
      command("TP", "Reviewing"),
      menu("A", "Accept",
           {
               command("M", "Accept and Move to Next"),
               command("C", "Accept This Change"),
               command("A", "Accept All Changes Shown"),
               command("L", "Accept All Changes"),
               command("S", "Accept All Changes and Stop Tracking"),
           }),
      menu("J", "Reject",
           {
               command("M", "Reject and Move to Next"),
               command("R", "Reject Change"),
               command("A", "Reject All Changes Shown"),
               command("L", "Reject All Changes"),
               command("S", "Reject All Changes and Stop Tracking"),
           }),
      command("F", "Previous Change"),
      command("H", "Next Change"),
      menu("M", "Compare",
           {
               command("C", "Compare Documents..."),
               command("M", "Combine Documents..."),
           }),
      menu("PB", "Block Authors",
           {
               command("PB", "Block Authors"),
               command("R", "Unblock All of my Blocked Areas"),
           }),
      menu("R", "Restrict Permission",
           {
               command("N", "No Restrictions"),
               command("R", "Restricted Access..."),
           }),
  };
}

// Eight groups, laid out three to a source line, each under a Z key.
std::vector<Shortcut> reviewGroups() {
  return {
      command("ZP", "Proofing"), command("ZL", "Language"), command("ZC", "Comments"),
      command("ZT", "Tracking"), command("ZH", "Changes"),  command("ZD", "Compare"),
      command("ZR", "Protect"),  command("ZI", "Ink"),
  };
}

std::vector<Shortcut> viewShortcuts() {
  // Split and Remove Split share S. Switch Windows and Macros are the only menus, and each holds
  // plain commands.
  return {
      command("P", "Print Layout"),
      command("L", "Web Layout"),
      command("U", "Outline"),
      command("E", "Draft"),
      command("R", "Ruler"),
      command("G", "Gridlines"),
      command("K", "Navigation Pane"),
      // The role keeps it off the folded group's button of the same name, so `ZZ` stays lettered.
      withRole(command("Q", "Zoom"), "AXButton"),
      command("J", "Zoom to 100%"),
      command("1", "One Page"),
      command("2", "Multiple Pages"),
      command("I", "Page Width"),
      command("N", "New Window"),
      command("A", "Arrange All"),
      command("S", "Split"),
      command("S", "Remove Split"),
      menu("W", "Switch Windows", {command("M", "More Windows...")}),
      menu("M", "Macros",
           {
               command("V", "View Macros"),
               command("R", "Record Macro..."),
               command("P", "Pause Recording"),
           }),
  };
}

std::vector<Shortcut> viewGroups() {
  // Five groups. ZZ carries the same name, Zoom, as the Q command in viewShortcuts.
  return {
      command("ZV", "Views"),   command("ZS", "Show"),   command("ZZ", "Zoom"),
      command("ZW", "Arrange"), command("ZM", "Macros"),
  };
}

std::vector<Shortcut> developerShortcuts() {
  // A flat list of ten commands with no menus. Add-ins here is spelt with an ASCII hyphen.
  return {
      command("V", "Visual Basic"),
      command("PM", "Macros"),
      command("R", "Record Macro/Stop Recorder"),
      command("S", "Pause Recording"),
      command("A", "Add-ins"),
      command("U", "Word Add-ins"),
      command("CX", "Text Box"),
      command("CK", "Checkbox"),
      command("CO", "Combo Box"),
      command("L", "Protect Form"),
  };
}

std::vector<Shortcut> developerGroups() {
  // Two groups: Code under ZC, and Add-ins under ZA, also with an ASCII hyphen.
  return {
      command("ZC", "Code"),
      command("ZA", "Add-ins"),
  };
}

// Each Tab is given its key, its name, two optional fields, its entry list and its group list, in
// that order. Every helper above is called exactly once here. The third field is nullopt in all
// ten tabs, and only Draw sets the fourth, to Design. Draw is listed before Design.
std::vector<Tab> makeWordTabs() {
  return {
      Tab{"H", "Home", std::nullopt, std::nullopt, homeShortcuts(), homeGroups()},
      Tab{"N", "Insert", std::nullopt, std::nullopt, insertShortcuts(), insertGroups()},
      // Skipped when the only tab answering to "Draw" is the Design tab, which keeps `G`.
      Tab{"JI", "Draw", std::nullopt, "Design", drawShortcuts(), drawGroups()},
      Tab{"G", "Design", std::nullopt, std::nullopt, designShortcuts(), designGroups()},
      Tab{"P", "Layout", std::nullopt, std::nullopt, layoutShortcuts(), layoutGroups()},
      Tab{"S", "References", std::nullopt, std::nullopt, referencesShortcuts(), referencesGroups()},
      Tab{"M", "Mailings", std::nullopt, std::nullopt, mailingsShortcuts(), mailingsGroups()},
      Tab{"R", "Review", std::nullopt, std::nullopt, reviewShortcuts(), reviewGroups()},
      Tab{"W", "View", std::nullopt, std::nullopt, viewShortcuts(), viewGroups()},
      Tab{"L", "Developer", std::nullopt, std::nullopt, developerShortcuts(), developerGroups()},
  };
}

}  // namespace

const std::vector<Tab>& wordTabs() {
  // makeWordTabs runs only on the first call, and concurrent first calls still run it once.
  // Through this path, the helpers' vectors are therefore built once per program run.
  static const std::vector<Tab> table = makeWordTabs();
  // Later calls return the same table by const reference, valid until the program ends.
  return table;
}

}  // namespace velmora
