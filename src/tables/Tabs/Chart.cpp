/*
 * Holds the entries of the two chart tabs. Each list is built into a function-local static on its
 * first call and returned by reference from then on. Add Chart Element nests menus two levels
 * deep, so a full sequence is the tab's letters followed by one letter per level. Axes and Axis
 * Titles each start from a copy of the shared axis list and add their own last item. Format starts
 * with its own two commands and then appends the shape styles.
 */
#include "tables/Tabs/Tabs.h"

// The two chart tabs: Chart Design, and the Format tab beside it, whose shape styles it shares.

namespace velmora {
namespace {

// The axes that open both the Axes and the Axis Titles menus of Add Chart Element.
const std::vector<Shortcut>& axisChoices() {
  // joined copies these rows into each menu that uses them, so the two menus hold equal but
  // separate entries.
  static const std::vector<Shortcut> list{
      command("H", "Primary Horizontal"),
      command("V", "Primary Vertical"),
  };
  // This list and the others here live until the program ends, so callers may keep the reference.
  return list;
}

}  // namespace

const std::vector<Shortcut>& chartDesignShortcuts() {
  // Letters are relative to their level, so the same letter recurs: A opens Add Chart Element,
  // then A opens Axes inside it, then H picks Primary Horizontal. Every submenu of Add Chart
  // Element ends in an M item for its More options dialog, except Lines and Up/Down Bars, whose
  // items are unlettered. Change Chart Type letters only its two template commands; its chart
  // families are unlisted galleries.
  static const std::vector<Shortcut> list{
      menu("A", "Add Chart Element",
           {
               menu("A", "Axes",
                    joined({
                        axisChoices(),
                        {
                            command("M", "More Axis Options..."),
                        },
                    })),
               menu("I", "Axis Titles",
                    joined({
                        axisChoices(),
                        {
                            command("M", "More Axis Title Options..."),
                        },
                    })),
               menu("T", "Chart title",
                    {
                        command("N", "None"),
                        command("A", "Above Chart"),
                        command("C", "Centred Overlay"),
                        command("M", "More Title Options..."),
                    }),
               menu("B", "Data labels",
                    {
                        command("N", "None"),
                        command("C", "Centre"),
                        command("I", "Inside End"),
                        command("B", "Inside Base"),
                        command("O", "Outside End"),
                        command("U", "Data Callout"),
                        command("M", "More Data Label Options..."),
                    }),
               menu("D", "Data Table",
                    {
                        command("N", "None"),
                        command("W", "With Legend Keys"),
                        command("K", "No Legend Keys"),
                        command("M", "More Data Table Options..."),
                    }),
               menu("R", "Error Bars",
                    {
                        command("N", "None"),
                        command("S", "Standard Error"),
                        command("P", "Percentage"),
                        command("D", "Standard Deviation"),
                        command("M", "More Error Bars Options..."),
                    }),
               menu("G", "Gridlines",
                    {
                        command("H", "Primary Major Horizontal"),
                        command("V", "Primary Major Vertical"),
                        command("Z", "Primary Minor Horizontal"),
                        command("I", "Primary Minor Vertical"),
                        command("M", "More Gridline Options..."),
                    }),
               menu("L", "Legend",
                    {
                        command("N", "None"),
                        command("R", "Right"),
                        command("T", "Top"),
                        command("L", "Left"),
                        command("B", "Bottom"),
                        command("M", "More Legend Options..."),
                    }),
               unlistedMenu("K", "Lines"),
               menu("N", "Trendline",
                    {
                        command("N", "None"),
                        command("L", "Linear"),
                        command("E", "Exponential"),
                        command("F", "Linear Forecast"),
                        command("M", "More Trendline Options..."),
                    }),
               unlistedMenu("U", "Up/Down Bars"),
           }),
      unlistedMenu("L", "Quick Layout"),
      unlistedMenu("H", "Change Colours"),
      unlistedMenu("S", "Quick Styles"),
      command("W", "Switch Row/Column"),
      command("E", "Select Data"),
      menu("C", "Change Chart Type",
           {
               unlistedMenu("C", "Column"),
               unlistedMenu("L", "Line"),
               unlistedMenu("P", "Pie"),
               unlistedMenu("H", "Hierarchy"),
               unlistedMenu("A", "Statistical"),
               unlistedMenu("X", "X Y (Scatter)"),
               unlistedMenu("W", "Waterfall"),
               unlistedMenu("O", "Combo"),
               command("S", "Save as Template..."),
               command("M", "Manage Templates..."),
           }),
      command("V", "Move Chart"),
  };
  return list;
}

const std::vector<Shortcut>& chartFormatShortcuts() {
  // joined keeps order: the two Format commands come first, then every shape-style row, each
  // copied into this list.
  static const std::vector<Shortcut> list = joined({
      {
          command("E", "Chart Elements"),
          command("V", "Reset to Match Style"),
      },
      shapeStyleShortcuts(),
  });
  return list;
}

}  // namespace velmora
