/*
 * Builds the shared drawing-object lists and the tabs composed from them, each in a function-local
 * static created on the first call. Arrange and size are plain braced lists. The shape-style list
 * appends both after its own eight entries. Shape Format and SmartArt Format append the whole
 * shape-style list after their own entries, so they carry arrange and size as well, while Picture
 * Format appends arrange and size directly. Menus that open galleries take gallery() as their
 * child list.
 */
#include "tables/Tabs/Tabs.h"

// The drawing-object tabs: the shape-style, arrange and size entries that several contextual tabs
// share, and the Shape Format, Picture Format and SmartArt tabs built on them.

namespace velmora {
namespace {

// The menu of every gallery in these tables: it opens and ends the sequence, with no letters.
const std::vector<Shortcut>& gallery() {
  // A single static empty vector serves every gallery menu, so each of them is given the same
  // zero-length child list.
  static const std::vector<Shortcut> list;
  return list;
}

// The first item of both the Shape Fill and the Text Fill menus.
const Shortcut& moreFillColours() {
  // Built once and returned by reference, so both fill menus are given this one object, and any
  // change to its key or name applies to both.
  static const Shortcut entry = command("M", "More Fill Colours...");
  return entry;
}

}  // namespace

const std::vector<Shortcut>& shapeStyleShortcuts() {
  // joined receives the inline entries first, then arrangeShortcuts(), then sizeShortcuts(),
  // giving 8 + 7 + 4 = 19 top-level entries in that order. Quick Styles appears twice, first under
  // SS and then under Q, and the second is marked occurrence 2. Calling the two shared functions
  // builds their statics first if needed. Neither calls back into this function, and that must
  // stay so: re-entering a static's initialisation while it is still being initialised is
  // undefined behaviour.
  static const std::vector<Shortcut> list = joined({
      {
          menu("SS", "Quick Styles", gallery()),
          menu("SF", "Shape Fill",
               {
                   moreFillColours(),
                   command("P", "Picture..."),
                   menu("G", "Gradient", gallery()),
                   menu("T", "Texture", gallery()),
               }),
          menu("SO", "Shape Outline",
               {
                   command("M", "More Outline Colours..."),
                   menu("W", "Weight", gallery()),
                   menu("K", "Sketched", gallery()),
                   menu("S", "Dashes", gallery()),
                   menu("R", "Arrows", gallery()),
               }),
          menu("SE", "Shape Effects",
               {
                   menu("P", "Pre-set", gallery()),
                   menu("S", "Shadow", gallery()),
                   menu("R", "Reflection", gallery()),
                   menu("G", "Glow", gallery()),
                   menu("E", "Soft Edges", gallery()),
                   menu("B", "Bevel", gallery()),
                   menu("D", "3D Rotation", gallery()),
               }),
          withOccurrence(menu("Q", "Quick Styles", gallery()), 2),
          menu("TI", "Text Fill",
               {
                   moreFillColours(),
                   command("P", "Picture..."),
                   menu("G", "Gradient", gallery()),
                   menu("T", "Texture", gallery()),
               }),
          menu("TO", "Text Outline",
               {
                   command("M", "More Outline Colours..."),
                   menu("W", "Weight", gallery()),
                   menu("S", "Dashes", gallery()),
               }),
          menu("TX", "Text Effects",
               {
                   menu("S", "Shadow", gallery()),
                   menu("R", "Reflection", gallery()),
                   menu("G", "Glow", gallery()),
                   menu("B", "Bevel", gallery()),
                   menu("D", "3D Rotation", gallery()),
                   menu("T", "Transform", gallery()),
               }),
      },
      arrangeShortcuts(),
      sizeShortcuts(),
  });
  // Callers receive the joined result, not the inline braced list alone.
  return list;
}

const std::vector<Shortcut>& arrangeShortcuts() {
  // Seven top-level entries, and every key starts with A. Bring Forwards and Send Backwards take
  // gallery(), so they have no children. Reorder Objects, Align, Group and Rotate list their own
  // commands. The shape-style, Picture Format, Timeline and Slicer lists each append this list
  // whole.
  static const std::vector<Shortcut> list{
      menu("AF", "Bring Forwards", gallery()),
      menu("AE", "Send Backwards", gallery()),
      command("AP", "Selection Pane"),
      menu("AO", "Reorder Objects",
           {
               command("R", "Reorder Objects"),
               command("O", "Reorder Overlapping Objects"),
           }),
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
               command("P", "Snap to Grid"),
               command("S", "Snap to Shape"),
               command("G", "View Gridlines"),
           }),
      menu("AG", "Group",
           {
               command("G", "Group"),
               command("R", "Regroup"),
               command("U", "Ungroup"),
           }),
      menu("AY", "Rotate",
           {
               command("R", "Rotate Right by 90°"),
               command("L", "Rotate Left by 90°"),
               command("V", "Flip Vertical"),
               command("H", "Flip Horizontal"),
               command("M", "More Rotation Options..."),
           }),
  };
  return list;
}

const std::vector<Shortcut>& sizeShortcuts() {
  // Four plain commands. The shape-style, Picture Format and Timeline lists append this list after
  // arrangeShortcuts. Slicer does not append it and lists its own Height: and Width: entries
  // instead.
  static const std::vector<Shortcut> list{
      command("H", "Height:"),
      command("W", "Width:"),
      command("L", "Lock Aspect Ratio"),
      command("O", "Format Pane"),
  };
  return list;
}

const std::vector<Shortcut>& shapeFormatShortcuts() {
  // Three own entries, then the 19 shape-style entries, giving 22 top-level entries. Shape Format
  // reaches arrange and size only through shapeStyleShortcuts.
  static const std::vector<Shortcut> list = joined({
      {
          menu("SH", "Shapes", gallery()),
          menu("E", "Edit Shape",
               {
                   menu("N", "Change Shape", gallery()),
                   command("E", "Edit Points"),
                   command("R", "Reroute Connectors"),
               }),
          command("X", "Text Box"),
      },
      shapeStyleShortcuts(),
  });
  return list;
}

const std::vector<Shortcut>& pictureFormatShortcuts() {
  // Twelve own entries, then arrange (7) and size (4), giving 23. Picture Format does not use the
  // shape-style list, so it has no shape fill, outline or effects menus.
  static const std::vector<Shortcut> list = joined({
      {
          command("E", "Remove Background"),
          menu("R", "Corrections", gallery()),
          menu("I", "Colour", gallery()),
          menu("X", "Artistic Effects", gallery()),
          menu("T", "Transparency", gallery()),
          command("M", "Compress Pictures"),
          menu("G", "Change Picture", gallery()),
          menu("Q", "Reset Picture", gallery()),
          menu("K", "Quick Styles", gallery()),
          menu("SO", "Picture Border", gallery()),
          menu("F", "Picture Effects", gallery()),
          menu("V", "Crop", gallery()),
      },
      arrangeShortcuts(),
      sizeShortcuts(),
  });
  return list;
}

const std::vector<Shortcut>& smartArtDesignShortcuts() {
  // SmartArt Design joins no shared list; it is a single braced list. Add Shape is its only menu
  // that holds commands, while Change Layout, Change Colours and Quick Styles take gallery().
  static const std::vector<Shortcut> list{
      menu("O", "Add Shape",
           {
               command("A", "Add Shape After"),
               command("B", "Add Shape Before"),
               command("V", "Add Shape Above"),
               command("W", "Add Shape Below"),
               command("T", "Add Assistant"),
           }),
      command("B", "Add Bulletpoint"),
      command("X", "Text Pane"),
      command("P", "Promote"),
      command("D", "Demote"),
      command("R", "Right to Left"),
      command("M", "Move Before"),
      command("A", "Move After"),
      menu("L", "Change Layout", gallery()),
      menu("C", "Change Colours", gallery()),
      menu("S", "Quick Styles", gallery()),
      command("E", "Reset Graphic"),
      command("T", "Convert to Shapes"),
  };
  return list;
}

const std::vector<Shortcut>& smartArtFormatShortcuts() {
  // Three own entries, then the 19 shape-style entries, giving 22. It has the same shared tail as
  // Shape Format.
  static const std::vector<Shortcut> list = joined({
      {
          menu("I", "Change Shape", gallery()),
          command("N", "Larger"),
          command("D", "Smaller"),
      },
      shapeStyleShortcuts(),
  });
  return list;
}

}  // namespace velmora
