/*
 * Builds PowerPoint's ribbon table: each tab's letters and name, the letters of its controls with
 * their menus and submenus, and the letters of its groups. One function per tab returns its
 * controls and another its groups. makePowerPointTabs gathers them into tabs in a fixed order, and
 * powerPointTabs builds that list once into a function-local static and hands out a const
 * reference to it. The per-tab functions return fresh vectors by value and run only while that
 * static is initialized, which C++ guarantees happens once even when first calls arrive
 * concurrently.
 */
#include "tables/PowerPointRibbon.h"

namespace velmora {
namespace {

// Entries stand in ribbon order: among same-named elements, earlier entries take earlier ones, and
// of two entries under the same keys and name the first form found on screen wins.

std::vector<Shortcut> homeShortcuts() {
  // Home's controls, with top-level keys of one or two characters. No single-character key here is
  // also the first character of a two-character key: F, S, A and B appear only at the start of
  // pairs such as FP, SH, AS and BK. Digits name buttons directly (1 to 7, 9 and 0). D is listed
  // twice, for Designer and Design Suggestions, so the key alone does not tell those entries
  // apart; their names do. Arrange nests a second level of menus, Align and Rotate, under it.
  return {
      menu("V", "Paste", {command("S", "Paste Special...")}),
      command("X", "Cut"),
      menu("C", "Copy",
           {
               command("C", "Copy"),
               command("L", "Duplicate"),
           }),
      command("FP", "Format"),
      menu("I", "New Slide",
           {
               command("D", "Duplicate Slide"),
               command("R", "Reuse Slides..."),
           }),
      command("SX", "New Slide with Copilot"),
      command("L", "Layout"),
      command("Q", "Reset"),
      menu("T", "Section", {command("T", "Add Section")}),
      command("FF", "Font:"),
      command("FS", "Font Size:"),
      command("FG", "Increase Font Size"),
      command("FK", "Decrease Font Size"),
      command("E", "Clear Formatting"),
      command("1", "Bold"),
      command("2", "Italic"),
      command("3", "Underline"),
      command("4", "Strikethrough"),
      command("5", "Subscript"),
      command("6", "Character Spacing"),
      command("7", "Change Case"),
      menu("FC", "Font Colour", {command("M", "More Colours...")}),
      menu("U", "Bulletpoints", {command("N", "Bulletpoints and Numbering...")}),
      menu("N", "Numbering", {command("N", "Bulletpoints and Numbering...")}),
      command("AO", "Promote"),
      command("AI", "Demote"),
      command("K", "Line Spacing"),
      menu("J", "Columns", {command("M", "More Columns...")}),
      command("AL", "Align to Left"),
      command("AC", "Centre"),
      command("AR", "Align to Right"),
      // "Justify" shows either as a menu button or as a check box.
      withRole(menu("AJ", "Justify",
                    {
                        command("J", "Justify"),
                        command("L", "Justify Low"),
                    }),
               "AXMenuButton"),
      withRole(command("AJ", "Justify"), "AXCheckBox"),
      command("AD", "Distributed"),
      withRole(command("AH", "Distribute"), "AXCheckBox"),
      command("9", "Left to Right"),
      command("0", "Right to Left"),
      menu("AX", "Text Direction", {command("M", "More Options...")}),
      unlistedMenu("AT", "Align Text"),
      command("M", "Convert to SmartArt"),
      menu("P", "Picture",
           {
               command("P", "Picture from File..."),
               command("S", "Stock Images..."),
               command("O", "Online Pictures..."),
               command("B", "Brand Images..."),
           }),
      command("SH", "Shapes"),
      menu("G", "Arrange",
           {
               command("R", "Bring to Front"),
               command("K", "Send to Back"),
               command("F", "Bring Forwards"),
               command("B", "Send Backwards"),
               command("G", "Group"),
               command("U", "Ungroup"),
               command("E", "Regroup"),
               menu("A", "Align",
                    {
                        command("L", "Align to Left"),
                        command("C", "Align to Centre"),
                        command("R", "Align to Right"),
                        command("T", "Align to Top"),
                        command("M", "Align to Middle"),
                        command("B", "Align to Bottom"),
                        command("H", "Distribute Horizontally"),
                        command("V", "Distribute Vertically"),
                        command("A", "Align to Slide"),
                        command("O", "Align Selected Objects"),
                    }),
               menu("O", "Rotate",
                    {
                        command("R", "Rotate Right by 90\u00B0"),
                        command("L", "Rotate Left by 90\u00B0"),
                        command("V", "Flip Vertical"),
                        command("H", "Flip Horizontal"),
                        command("M", "More Rotation Options..."),
                    }),
               command("P", "Selection Pane..."),
           }),
      menu("SS", "Quick Styles", {command("O", "Other Theme Fills")}),
      menu("SF", "Shape Fill",
           {
               command("M", "More Fill Colours..."),
               command("P", "Picture..."),
               menu("G", "Gradient", {command("M", "More Gradients...")}),
               menu("T", "Texture", {command("M", "More Textures...")}),
           }),
      menu("SO", "Shape Outline",
           {
               command("M", "More Outline Colours..."),
               menu("W", "Weight", {command("L", "More Lines...")}),
               menu("K", "Sketched", {command("L", "More Lines...")}),
               menu("S", "Dashes", {command("L", "More Lines...")}),
               menu("R", "Arrows", {command("M", "More Arrows...")}),
           }),
      command("AS", "Add\u2011ins"),
      command("D", "Designer"),
      command("D", "Design Suggestions"),
      command("BK", "Brand"),
  };
}

std::vector<Shortcut> homeGroups() {
  // Home's groups: six keys, each Z followed by one letter, no two alike.
  return {
      command("ZL", "Clipboard"), command("ZS", "Slides"), command("ZF", "Font"),
      command("ZP", "Paragraph"), command("ZN", "Insert"), command("ZD", "Drawing"),
  };
}

std::vector<Shortcut> insertShortcuts() {
  return {
      menu("SI", "New Slide",
           {
               command("D", "Duplicate Slide"),
               command("R", "Reuse Slides..."),
           }),
      command("SX", "New Slide with Copilot"),
      menu("T", "Table", {command("I", "Insert Table...")}),
      menu("P", "Pictures",
           {
               command("P", "Picture from File..."),
               command("B", "Brand Images..."),
           }),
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
      command("I", "Link"),
      command("K", "Action"),
      command("C", "Comment"),
      // Here the check-box form comes first; the menu button serves when there is none.
      withRole(command("X", "Text Box"), "AXCheckBox"),
      withRole(menu("X", "Text Box",
                    {
                        command("H", "Draw Horizontal Text Box"),
                        command("V", "Vertical Text Box"),
                    }),
               "AXMenuButton"),
      command("H", "Header & Footer"),
      command("W", "WordArt"),
      command("D", "Date & Time"),
      command("SN", "Slide Number"),
      command("J", "Object"),
      unlistedMenu("E", "Equation"),
      command("U", "Symbol"),
      menu("V", "Video",
           {
               command("F", "Video from File..."),
               command("S", "Stock Videos..."),
               command("W", "Video from Website..."),
               command("O", "Online Film..."),
           }),
      menu("O", "Audio",
           {
               command("F", "Audio from File ..."),
               command("R", "Record Audio..."),
           }),
  };
}

std::vector<Shortcut> insertGroups() {
  // Keys repeat in this list: ZI names both Images and Illustrations, and C names both Camera and
  // Comments. C is also the only key here without a leading Z.
  return {
      command("ZA", "Slides"),  command("ZB", "Tables"),        command("ZI", "Images"),
      command("C", "Camera"),   command("ZI", "Illustrations"), command("ZL", "Links"),
      command("C", "Comments"), command("ZT", "Text"),          command("ZS", "Symbols"),
      command("ZM", "Media"),
  };
}

std::vector<Shortcut> drawShortcuts() {
  return {
      menu("E", "Eraser",
           {
               command("E", "Stroke Eraser"),
               command("S", "Small Eraser"),
               command("M", "Medium Eraser"),
               command("G", "Segment Eraser"),
           }),
      command("L", "Lasso Select"),
      unlistedMenu("G", "Pens"),
      command("IT", "Ink to Text"),
      command("IS", "Ink to Shape"),
      command("M", "Ink to Maths"),
  };
}

std::vector<Shortcut> drawGroups() {
  // Group keys are reused from tab to tab: ZT is Text on Insert and Tools here.
  return {
      command("ZT", "Tools"),
      command("ZC", "Convert"),
  };
}

std::vector<Shortcut> designShortcuts() {
  // Design's controls. Layout keeps L, as on Home, and Designer and Design Suggestions again share
  // D. The pairs TC and TF sit beside single-letter keys, none of which is T.
  return {
      menu("H", "Themes",
           {
               command("M", "Browse for Themes..."),
               command("S", "Save Current Theme..."),
           }),
      command("V", "Variants"),
      menu("TC", "Colours",
           {
               command("C", "Customise Colours..."),
               command("R", "Reset Slide Theme Colours"),
           }),
      command("TF", "Fonts"),
      menu("B", "Background Styles",
           {
               command("B", "Format Background..."),
               command("R", "Reset Slide Background"),
           }),
      command("L", "Layout"),
      unlistedMenu("S", "Slide Size"),
      command("F", "Format Background"),
      command("D", "Designer"),
      command("D", "Design Suggestions"),
  };
}

std::vector<Shortcut> designGroups() {
  // ZB names Customise here, while Insert uses ZB for Tables.
  return {
      command("ZT", "Themes"),
      command("ZP", "Variants"),
      command("ZB", "Customise"),
  };
}

std::vector<Shortcut> transitionsShortcuts() {
  // Every key on this tab is a single letter. P is listed twice, for Preview (the first entry) and
  // Review (the last), so those two differ only by name. Sound is a menu with one item, under N.
  return {
      command("P", "Preview"),
      command("T", "Transition Styles"),
      command("O", "Effect Options"),
      command("E", "Duration:"),
      menu("U", "Sound:", {command("N", "Loop until Next Sound")}),
      command("M", "On Mouse Click"),
      command("F", "After:"),
      command("I", "Automatically"),
      command("L", "Apply to All"),
      command("P", "Review"),
  };
}

std::vector<Shortcut> transitionsGroups() {
  // ZS names Timing here, while Home uses ZS for Slides and View uses it for Show.
  return {
      command("ZP", "Preview"),
      command("ZT", "Transition to This Slide"),
      command("ZS", "Timing"),
  };
}

std::vector<Shortcut> animationsShortcuts() {
  // Preview is a menu whose first item has the same key and name as the menu itself. Effect
  // Options keeps O as on Transitions, but here it is an unlistedMenu rather than a plain command.
  // AT and AP share A, which no entry uses alone.
  return {
      menu("P", "Preview",
           {
               command("P", "Preview"),
               command("A", "Auto-preview"),
           }),
      unlistedMenu("O", "Effect Options"),
      command("C", "Animation Pane"),
      menu("AT", "Trigger",
           {
               command("C", "On Click of"),
               command("B", "On Bookmark"),
           }),
      command("AP", "Animation Painter"),
      command("T", "Start:"),
      command("DU", "Duration:"),
  };
}

std::vector<Shortcut> animationsGroups() {
  // ZM names Timing here, while Transitions gives its Timing group ZS and View uses ZM for Macros.
  return {
      command("ZP", "Preview"),
      command("ZT", "Animation"),
      command("ZA", "Advanced Animation"),
      command("ZM", "Timing"),
  };
}

std::vector<Shortcut> slideShowShortcuts() {
  // Hide Slide and Unhide Slide both use H and differ only by name. Record is a menu with items B
  // and C; on the Record tab the same two actions are B and CS.
  return {
      command("B", "Play from Start"),
      command("C", "Play from Current Slide"),
      command("V", "Presenter View"),
      unlistedMenu("M", "Custom Show"),
      command("S", "Set Up Slide Show"),
      command("H", "Hide Slide"),
      command("H", "Unhide Slide"),
      command("T", "Rehearse Timings"),
      menu("N", "Record",
           {
               command("B", "From Beginning"),
               command("C", "From Current Slide"),
           }),
      command("P", "Play Narrations"),
      command("U", "Use Timings"),
      command("W", "Show Media Controls"),
      command("D", "Keep Slides Updated"),
  };
}

std::vector<Shortcut> slideShowGroups() {
  // Names are full group titles with their punctuation, such as the ampersand in Captions &
  // Subtitles and the parenthesised Preview.
  return {
      command("ZS", "Start Slide Show"),
      command("ZN", "Rehearse with Coach (Preview)"),
      command("ZU", "Set Up"),
      command("ZT", "Captions & Subtitles"),
  };
}

std::vector<Shortcut> recordShortcuts() {
  // C begins four pairs here (C2, CS, CR, CV) and is never used alone. Clear Recording and Reset
  // to Cameo both offer C for the current slide and A for all slides.
  return {
      command("C2", "Cameo"),
      command("B", "From Beginning"),
      command("CS", "From Current Slide"),
      menu("CR", "Clear Recording",
           {
               command("C", "Clear Recording on Current Slide"),
               command("A", "Clear Recordings on All Slides"),
           }),
      menu("RS", "Reset to Cameo",
           {
               command("C", "Reset to Cameo on Current Slide"),
               command("A", "Reset to Cameo on All Slides"),
           }),
      command("CV", "Enhanced with Copilot"),
      command("L", "Learn More"),
  };
}

std::vector<Shortcut> recordGroups() {
  // One group, keyed C without the Z that most group keys carry, like Insert's Camera group.
  return {
      command("C", "Camera"),
  };
}

std::vector<Shortcut> reviewShortcuts() {
  // Delete is a menu whose first item repeats its name under its own key, D. Restrict Permission's
  // items use N and R, and R is also the menu's own key.
  return {
      command("S", "Spelling"),
      command("E", "Thesaurus"),
      command("L", "Translate"),
      command("U", "Language"),
      command("C", "New Comment"),
      menu("D", "Delete",
           {
               command("D", "Delete"),
               command("A", "Delete All Comments on Slide"),
               command("P", "Delete All Comments in Presentation"),
           }),
      command("V", "Previous"),
      command("N", "Next"),
      menu("R", "Restrict Permission",
           {
               command("N", "No Restrictions"),
               command("R", "Restricted Access..."),
           }),
  };
}

std::vector<Shortcut> reviewGroups() {
  // ZT appears twice, for Translate and Activity, so those two entries share a key and differ only
  // by name. The other five keys are distinct.
  return {
      command("ZP", "Proofing"), command("ZA", "Accessibility"), command("ZT", "Translate"),
      command("ZT", "Activity"), command("ZC", "Comments"),      command("ZR", "Protect"),
      command("ZI", "Ink"),
  };
}

// `S` takes the last element named "Guides" on the tab, never an earlier one.
std::vector<Shortcut> viewShortcuts() {
  // Guides is the only entry on this tab wrapped in withOccurrence. PO, PN and PM share P, and no
  // entry here uses P alone.
  return {
      command("L", "Normal"),         command("PO", "Outline View"),
      command("I", "Slide Sorter"),   command("T", "Notes Page"),
      command("D", "Reading View"),   command("M", "Slide Master"),
      command("H", "Handout Master"), command("K", "Notes Master"),
      command("R", "Ruler"),          withOccurrence(command("S", "Guides"), 0),
      command("G", "Gridlines"),      command("PN", "Notes"),
      command("Q", "Zoom"),           command("F", "Fit to Window"),
      command("PM", "Macros"),
  };
}

std::vector<Shortcut> viewGroups() {
  // ZZ for Zoom repeats its letter. ZS here is Show, while Home uses ZS for Slides.
  return {
      command("ZP", "Presentation Views"),
      command("ZV", "Master Views"),
      command("ZS", "Show"),
      command("ZZ", "Zoom"),
      command("ZM", "Macros"),
  };
}

std::vector<Tab> makePowerPointTabs() {
  // Each Tab is built from its key, its name, two optional fields, its control list and its group
  // list, in that order. Only Draw fills the fourth field, with Design, and the third field is
  // empty for every tab. Draw is also the only tab with a two-letter key, JI. Every other tab uses
  // one letter, and all ten tab keys are distinct.
  return {
      Tab{"H", "Home", std::nullopt, std::nullopt, homeShortcuts(), homeGroups()},
      Tab{"N", "Insert", std::nullopt, std::nullopt, insertShortcuts(), insertGroups()},
      // Skipped when the only tab answering to "Draw" is the Design tab, which keeps `G`.
      Tab{"JI", "Draw", std::nullopt, "Design", drawShortcuts(), drawGroups()},
      Tab{"G", "Design", std::nullopt, std::nullopt, designShortcuts(), designGroups()},
      Tab{"K", "Transitions", std::nullopt, std::nullopt, transitionsShortcuts(),
          transitionsGroups()},
      Tab{"A", "Animations", std::nullopt, std::nullopt, animationsShortcuts(), animationsGroups()},
      Tab{"S", "Slide Show", std::nullopt, std::nullopt, slideShowShortcuts(), slideShowGroups()},
      Tab{"P", "Record", std::nullopt, std::nullopt, recordShortcuts(), recordGroups()},
      Tab{"R", "Review", std::nullopt, std::nullopt, reviewShortcuts(), reviewGroups()},
      Tab{"W", "View", std::nullopt, std::nullopt, viewShortcuts(), viewGroups()},
  };
}

}  // namespace

const std::vector<Tab>& powerPointTabs() {
  // The table is made on the first call and lives until the program ends. Later calls return the
  // same object, so the reference stays valid for the rest of the run.
  static const std::vector<Tab> table = makePowerPointTabs();
  return table;
}

}  // namespace velmora
