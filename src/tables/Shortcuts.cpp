#include "tables/Shortcuts.h"

#include "tables/Tabs/Tabs.h"
#include "tables/UniqueMap.h"

namespace velmora {
namespace {

Tab tab(std::string keys, std::string name, const std::vector<Shortcut>& shortcuts,
        std::optional<std::string> beside = std::nullopt) {
  return Tab{std::move(keys), std::move(name), std::move(beside), std::nullopt, shortcuts, {}};
}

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

}  // namespace velmora
