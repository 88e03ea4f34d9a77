/*
 * Lists the Insert tab entries as one static list built on first use. The Pictures menu writes its
 * first two sources out by hand. It then opens the full shared source list twice: once to place a
 * picture in a cell and once to place it over cells.
 */
#include "tables/Tabs/Tabs.h"

// The Insert tab: tables, pictures, shapes, charts, sparklines, filters, links and text.

namespace velmora {
namespace {

// Where a picture comes from; the same menu serves placing it in a cell and over cells.
const std::vector<Shortcut>& pictureSources() {
  // menu() takes its items by value, so each of the two menus gets its own copy of these rows.
  // Photo Browser… ends in a single ellipsis character, unlike the three full stops of the other
  // rows, so the two spellings are different strings.
  static const std::vector<Shortcut> list{
      command("B", "Photo Browser…"),
      command("F", "Picture from File..."),
      command("S", "Stock Images..."),
      command("O", "Online Pictures..."),
  };
  return list;
}

}  // namespace

const std::vector<Shortcut>& insertShortcuts() {
  // A digit tells apart rows that share a letter on this tab: C1 Column and C2 New Comment, H1
  // Hierarchy and H2 Header & Footer, I1 Waterfall and I2 Link. N1 and A1 carry a digit though no
  // other row in this list shares their letter. The chart galleries and SmartArt layouts are
  // unlisted, so their letters open them and end the sequence.
  static const std::vector<Shortcut> list{
      command("V", "Pivot Table"),
      command("SP", "Recommended Pivot Tables"),
      command("T", "Table"),
      menu("F", "Forms",
           {
               command("N", "New Form"),
               command("P", "Preview Form"),
               command("E", "Edit Form"),
               command("S", "Send Form"),
           }),
      menu("P", "Pictures",
           {
               command("B", "Photo Browser…"),
               command("F", "Picture from File..."),
               menu("I", "Place in Cell", pictureSources()),
               menu("O", "Place over Cells", pictureSources()),
           }),
      unlistedMenu("SH", "Shapes"),
      menu("M", "SmartArt",
           {
               unlistedMenu("L", "List"),
               unlistedMenu("P", "Process"),
               unlistedMenu("C", "Cycle"),
               unlistedMenu("H", "Hierarchy"),
               unlistedMenu("R", "Relationship"),
               unlistedMenu("M", "Matrix"),
               unlistedMenu("Y", "Pyramid"),
               unlistedMenu("I", "Picture"),
               unlistedMenu("T", "Timeline"),
               unlistedMenu("E", "Meet The Team"),
               unlistedMenu("X", "Text Card"),
           }),
      menu("SC", "Screenshot",
           {
               command("C", "Screen Clipping"),
           }),
      unlistedMenu("R", "Recommended Charts"),
      unlistedMenu("C1", "Column"),
      unlistedMenu("N1", "Line"),
      unlistedMenu("Q", "Pie"),
      unlistedMenu("H1", "Hierarchy"),
      unlistedMenu("A1", "Statistical"),
      unlistedMenu("D", "X Y (Scatter)"),
      unlistedMenu("I1", "Waterfall"),
      unlistedMenu("SD", "Combo"),
      command("SZ", "Pivot Chart"),
      menu("SL", "Sparklines",
           {
               command("L", "Line"),
               command("O", "Column"),
               command("W", "Win/Loss"),
           }),
      command("SF", "Slicer"),
      command("ST", "Timeline"),
      command("I2", "Link"),
      command("C2", "New Comment"),
      command("X", "Text Box"),
      command("H2", "Header & Footer"),
      unlistedMenu("W", "WordArt"),
      command("J", "Object"),
      menu("E", "Equation",
           {
               command("I", "Insert New Equation"),
           }),
      command("U", "Symbol"),
  };
  return list;
}

}  // namespace velmora
