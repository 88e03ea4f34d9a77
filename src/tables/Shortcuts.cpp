/*
 * Assembles the Excel ribbon, the chord map and the set of every known name from the per-tab
 * tables and the toolbar, menu-bar and dialog tables. Each public accessor keeps its result in a
 * function-local static, so it is built on the first call and the same object is returned after
 * that. namesInTables calls tabs() while it is being built, so asking for the names first also
 * builds the ribbon.
 */
#include "tables/Shortcuts.h"

#include "tables/DialogLetters.h"
#include "tables/Menus.h"
#include "tables/Tabs/Tabs.h"
#include "tables/UniqueMap.h"

namespace velmora {
namespace {

// Copies the shortcut list into the Tab. Every tab made here gets an empty leftOf and an empty
// groups list.
Tab tab(std::string keys, std::string name, const std::vector<Shortcut>& shortcuts,
        std::optional<std::string> beside = std::nullopt) {
  return Tab{std::move(keys), std::move(name), std::move(beside), std::nullopt, shortcuts, {}};
}

// Rows are the ribbon in order. Letters are not unique: JT, JD and JO each appear on two rows. Two
// rows are also named Format, and their beside tab tells them apart.
std::vector<Tab> makeTabs() {
  return {
      tab("H", "Home", homeShortcuts()),
      tab("N", "Insert", insertShortcuts()),
      tab("P", "Page Layout", pageLayoutShortcuts()),
      tab("M", "Formulas", formulasShortcuts()),
      tab("A", "Data", dataShortcuts()),
      tab("R", "Review", reviewShortcuts()),
      tab("W", "View", viewShortcuts()),
      tab("JI", "Draw", drawShortcuts()),
      tab("U", "Automate", automateShortcuts()),
      tab("L", "Developer", developerShortcuts()),
      tab("JT", "Table", tableShortcuts()),
      tab("JC", "Chart Design", chartDesignShortcuts()),
      tab("JA", "Format", chartFormatShortcuts(), "Chart Design"),
      tab("JT", "Pivot Table Analyse", pivotTableAnalyseShortcuts()),
      tab("JY", "Design", pivotTableDesignShortcuts()),
      tab("JD", "Shape Format", shapeFormatShortcuts()),
      tab("JP", "Picture Format", pictureFormatShortcuts()),
      tab("JS", "SmartArt Design", smartArtDesignShortcuts()),
      tab("JO", "Format", smartArtFormatShortcuts(), "SmartArt Design"),
      tab("JH", "Header & Footer", headerFooterShortcuts()),
      tab("JD", "Sparkline", sparklineShortcuts()),
      tab("JL", "Timeline", timelineShortcuts()),
      tab("JO", "Slicer", slicerShortcuts()),
      tab("JE", "Equation", equationShortcuts()),
  };
}

}  // namespace

const std::vector<Tab>& tabs() {
  static const std::vector<Tab> table = makeTabs();
  return table;
}

const std::map<std::string, std::string>& chords() {
  static const auto table = uniqueMap<std::string, std::string>("chords", {{"=", "HUS"}});
  return table;
}

namespace {

// An entry's name and then those of its menu, depth first.
void addNames(const std::vector<Shortcut>& entries, std::set<std::string>& names) {
  // Recurses into every menu, so an unlisted menu adds only its own name. The set drops repeats,
  // such as the rows of a list shared by two menus.
  for (const Shortcut& entry : entries) {
    names.insert(entry.name);
    if (entry.menu) {
      addNames(*entry.menu, names);
    }
  }
}

std::set<std::string> buildNamesInTables() {
  std::set<std::string> names;
  // Only names are gathered; letters, roles and occurrence numbers are dropped.
  for (const Tab& tab : tabs()) {
    names.insert(tab.name);
    addNames(tab.shortcuts, names);
  }
  addNames(toolbarShortcuts(), names);
  addNames(foldedGroups(), names);
  for (const auto& [letter, title] : menuLetters()) {
    names.insert(title);
  }
  for (const MenuCommand& command : menuCommands()) {
    names.insert(command.path.begin(), command.path.end());
  }
  for (const auto& [title, controls] : dialogs()) {
    names.insert(title);
    addNames(controls, names);
  }
  // The buttons that a dialog's level leaves out, so that a localised "Cancel" is still known.
  names.insert({"OK", "Cancel", "Close", "Collapse Dialogue"});
  // The toolbar button and the menu button that the engine looks for by name.
  names.insert({"Customise Quick Access Toolbar", "close submenu"});
  return names;
}

}  // namespace

const std::set<std::string>& namesInTables() {
  static const std::set<std::string> names = buildNamesInTables();
  return names;
}

}  // namespace velmora
