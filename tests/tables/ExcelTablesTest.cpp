/*
 * Checks the ribbon tables: the ordered list of tabs, each tab's tree of Shortcut entries and the
 * shared lists that contextual tabs are built from. visitLists walks a tree depth first and hands
 * each sibling list to a visitor, with a readable path of "keys name" steps. everyEntry flattens
 * every entry with its path, and entryTyped follows a key sequence level by level as it would be
 * typed. The tests use these helpers to pin counts and key forms, repeated and prefixed keys, how
 * the contextual lists are composed, and which menus hold given entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tables/Shortcuts.h"
#include "tables/Tabs/Tabs.h"

namespace velmora {
namespace {

using List = const std::vector<Shortcut>& (*)();

// Counts a list's entries plus, recursively, those of every submenu; an empty menu adds nothing,
// so a list of 2 whose second entry holds 3 items gives 5.
size_t entriesInAll(const std::vector<Shortcut>& list) {
  size_t count = list.size();
  for (const Shortcut& entry : list) {
    if (entry.menu) {
      count += entriesInAll(*entry.menu);
    }
  }
  return count;
}

// One path step, such as "F Freeze Panes".
std::string step(const std::string& keys, const std::string& name) {
  return keys + " " + name;
}

// Calls `visit` with every list of siblings (a tab's commands or a menu's items) and the path of
// the tab or entry that holds it, as "W View > F Freeze Panes".
using ListVisitor = std::function<void(const std::string&, const std::vector<Shortcut>&)>;

// The visitor sees a list before any of its submenus, in list order, so paths come out in table
// order.
void visitLists(const std::string& path, const std::vector<Shortcut>& list,
                const ListVisitor& visit) {
  visit(path, list);
  for (const Shortcut& entry : list) {
    if (entry.menu) {
      visitLists(path + " > " + step(entry.keys, entry.name), *entry.menu, visit);
    }
  }
}

// Each walk is rooted at the tab's own step, such as "W View".
void visitEveryList(const ListVisitor& visit) {
  for (const Tab& tab : tabs()) {
    visitLists(step(tab.keys, tab.name), tab.shortcuts, visit);
  }
}

// Every entry of every tab at all depths, with its path, in table order.
std::vector<std::pair<std::string, const Shortcut*>> everyEntry() {
  std::vector<std::pair<std::string, const Shortcut*>> all;
  visitEveryList([&](const std::string& path, const std::vector<Shortcut>& list) {
    for (const Shortcut& entry : list) {
      all.emplace_back(path + " > " + step(entry.keys, entry.name), &entry);
    }
  });
  return all;
}

// The entry reached by typing `keys` level by level, the first match in list order winning,
// as the engine runs an exact match; null when a level has no such keys.
const Shortcut* entryTyped(const std::vector<std::string>& keys) {
  // keys[0] picks the tab, so keys must not be empty; the first equal tab wins, so "JT" reaches
  // Table and never Pivot Table Analyse, and "JD" and "JO" reach Shape Format and SmartArt Format.
  const auto tab = std::find_if(tabs().begin(), tabs().end(),
                                [&](const Tab& candidate) { return candidate.keys == keys[0]; });
  if (tab == tabs().end()) {
    return nullptr;
  }
  const std::vector<Shortcut>* level = &tab->shortcuts;
  const Shortcut* entry = nullptr;
  // With only a tab key the loop never runs, and null comes back.
  for (size_t i = 1; i < keys.size(); ++i) {
    // level turns null after an entry without a menu, so typing past a plain command gives null.
    if (level == nullptr) {
      return nullptr;
    }
    const auto found = std::find_if(level->begin(), level->end(),
                                    [&](const Shortcut& item) { return item.keys == keys[i]; });
    if (found == level->end()) {
      return nullptr;
    }
    entry = &*found;
    // An empty menu still gives a non-null level, but any further key then finds nothing there.
    level = entry->menu ? &*entry->menu : nullptr;
  }
  return entry;
}

// The paths of the menus in `list` that hold an entry equal to `item`, with its position.
std::set<std::string> menusHolding(const std::string& root, const std::vector<Shortcut>& list,
                                   const Shortcut& item) {
  std::set<std::string> holders;
  visitLists(root, list, [&](const std::string& path, const std::vector<Shortcut>& items) {
    // Only the first equal item of each list is found; a one-item list is tagged "(last)" because
    // last is tested before first.
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) {
      return;
    }
    const bool last = found + 1 == items.end();
    const bool first = found == items.begin();
    holders.insert(path + (last ? " (last)" : first ? " (first)" : " (inside)"));
  });
  return holders;
}

// The paths of the menus in `list` whose items are exactly `items`, in table order.
std::vector<std::string> menusEqualTo(const std::string& root, const std::vector<Shortcut>& list,
                                      const std::vector<Shortcut>& items) {
  std::vector<std::string> paths;
  visitLists(root, list, [&](const std::string& path, const std::vector<Shortcut>& menuItems) {
    // Whole-vector equality, so a menu holding these items plus others is not reported.
    if (menuItems == items) {
      paths.push_back(path);
    }
  });
  return paths;
}

// Expected keys, name and list function of one tab, with its direct entry count and its count at
// all depths.
struct TabFigures {
  std::string keys;
  std::string name;
  List list;
  size_t topLevel;
  size_t inAll;
};

// Tabs must come in exactly this order: JT, JD and JO each name two tabs, so position, not keys,
// tells them apart.
TEST(ExcelTables, EachTabCarriesItsListWithTheStatedCounts) {
  const std::vector<TabFigures> expected{
      {"H", "Home", homeShortcuts, 44, 200},
      {"N", "Insert", insertShortcuts, 29, 61},
      {"P", "Page Layout", pageLayoutShortcuts, 18, 28},
      {"M", "Formulas", formulasShortcuts, 22, 58},
      {"A", "Data", dataShortcuts, 27, 49},
      {"R", "Review", reviewShortcuts, 18, 34},
      {"W", "View", viewShortcuts, 30, 34},
      {"JI", "Draw", drawShortcuts, 6, 10},
      {"U", "Automate", automateShortcuts, 5, 11},
      {"L", "Developer", developerShortcuts, 14, 14},
      {"JT", "Table", tableShortcuts, 14, 14},
      {"JC", "Chart Design", chartDesignShortcuts, 8, 71},
      {"JA", "Format", chartFormatShortcuts, 21, 71},
      {"JT", "Pivot Table Analyse", pivotTableAnalyseShortcuts, 20, 39},
      {"JY", "Design", pivotTableDesignShortcuts, 9, 24},
      {"JD", "Shape Format", shapeFormatShortcuts, 22, 75},
      {"JP", "Picture Format", pictureFormatShortcuts, 23, 44},
      {"JS", "SmartArt Design", smartArtDesignShortcuts, 13, 18},
      {"JO", "Format", smartArtFormatShortcuts, 22, 72},
      {"JH", "Header & Footer", headerFooterShortcuts, 17, 17},
      {"JD", "Sparkline", sparklineShortcuts, 17, 31},
      {"JL", "Timeline", timelineShortcuts, 18, 39},
      {"JO", "Slicer", slicerShortcuts, 16, 37},
      {"JE", "Equation", equationShortcuts, 18, 18},
  };
  ASSERT_EQ(tabs().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Tab& tab = tabs()[i];
    const TabFigures& want = expected[i];
    SCOPED_TRACE(want.keys + " " + want.name);
    EXPECT_EQ(tab.keys, want.keys);
    EXPECT_EQ(tab.name, want.name);
    // The tab must hold the same entries as its named list function, compared with Shortcut
    // equality.
    EXPECT_EQ(tab.shortcuts, want.list());
    EXPECT_EQ(tab.shortcuts.size(), want.topLevel);
    EXPECT_EQ(entriesInAll(tab.shortcuts), want.inAll);
  }
}

// Tabs 0 to 9 and 10 to 23 are summed separately: 213 + 238 = 451 direct entries and 499 + 570 =
// 1069 at all depths.
TEST(ExcelTables, HoldTheStatedTotals) {
  size_t topLevel[2] = {};
  size_t inAll[2] = {};
  for (size_t i = 0; i < tabs().size(); ++i) {
    const size_t half = i < 10 ? 0 : 1;  // the ten main tabs, then the contextual ones
    topLevel[half] += tabs()[i].shortcuts.size();
    inAll[half] += entriesInAll(tabs()[i].shortcuts);
  }
  EXPECT_EQ(topLevel[0], 213u);
  EXPECT_EQ(topLevel[1], 238u);
  EXPECT_EQ(topLevel[0] + topLevel[1], 451u);
  EXPECT_EQ(inAll[0], 499u);
  EXPECT_EQ(inAll[1], 570u);
  EXPECT_EQ(inAll[0] + inAll[1], 1069u);
}

// byLength is indexed by key length, so slot 0 stays unused, and the ASSERT keeps the index at 1
// or 2 before it is incremented.
TEST(ExcelTables, UseOnlyCapitalsAndDigitsAsKeysAndNoNegativeOccurrence) {
  size_t byLength[3] = {};
  for (const auto& [path, entry] : everyEntry()) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(entry->keys.size() == 1 || entry->keys.size() == 2);
    ++byLength[entry->keys.size()];
    for (const char key : entry->keys) {
      EXPECT_TRUE((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) << key;
    }
    EXPECT_FALSE(entry->name.empty());
    EXPECT_GE(entry->occurrence, 0);
  }
  // 916 one-key and 153 two-key entries add up to all 1069 entries.
  EXPECT_EQ(byLength[1], 916u);
  EXPECT_EQ(byLength[2], 153u);
  for (const Tab& tab : tabs()) {
    // The menu-bar sequences and the toolbar start with these; no tab may shadow them.
    EXPECT_EQ(std::string("FEVIOTDYQZ0123456789").find(tab.keys[0]), std::string::npos) << tab.name;
  }
}

// Both lists are built in table order, so the expected vectors must keep that order as well as
// their contents.
TEST(ExcelTables, MarkOnlyTheStatedEntriesWithAnOccurrenceOrARole) {
  std::vector<std::string> second;
  std::vector<std::string> roles;
  for (const auto& [path, entry] : everyEntry()) {
    if (entry->occurrence != 1) {
      second.push_back(path + " #" + std::to_string(entry->occurrence));
    }
    if (entry->role) {
      roles.push_back(path + " as " + *entry->role);
    }
  }
  EXPECT_EQ(second, (std::vector<std::string>{
                        "H Home > V Paste > P Paste #2",
                        "H Home > V Paste > V Paste Values #2",
                        "P Page Layout > VH View #2",
                        "P Page Layout > PH Print #2",
                        "JA Format > Q Quick Styles #2",
                        "JD Shape Format > Q Quick Styles #2",
                        "JO Format > Q Quick Styles #2",
                        "JO Slicer > H Height: #2",
                        "JO Slicer > W Width: #2",
                    }));
  EXPECT_EQ(roles, (std::vector<std::string>{
                       "H Home > FP Format as AXCheckBox",
                       "H Home > O Format as AXMenuButton",
                       "W View > F Freeze Panes as AXMenuButton",
                   }));
}

TEST(ExcelTables, WriteNamesBeyondAsciiOnlyWhereOfficeDoes) {
  std::set<std::string> names;
  for (const auto& [path, entry] : everyEntry()) {
    // The cast keeps bytes of 0x80 and above from reading as negative where char is signed; any
    // such byte marks a name written beyond ASCII.
    const bool plain = std::all_of(entry->name.begin(), entry->name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!plain) {
      names.insert(entry->name);
    }
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"Photo Browser…", "Rotate Right by 90°", "Rotate Left by 90°"}));
}

// Within each sibling list, this groups names by keys to find repeats and records each key that is
// a proper prefix of a sibling's key. Only the View tab's F menu button stands before its FF, FR
// and FC buttons.
TEST(ExcelTables, RepeatKeysAmongSiblingsOnlyForControlsThatStandInEachOthersPlace) {
  std::set<std::string> repeats;
  std::set<std::string> shadows;
  visitEveryList([&](const std::string& path, const std::vector<Shortcut>& list) {
    std::map<std::string, std::vector<std::string>> namesByKeys;
    for (const Shortcut& entry : list) {
      namesByKeys[entry.keys].push_back(entry.name);
      for (const Shortcut& sibling : list) {
        // The length check leaves equal keys out, since those are counted as repeats instead.
        if (sibling.keys.size() > entry.keys.size() && sibling.keys.starts_with(entry.keys)) {
          shadows.insert(path + ": " + entry.keys + " before " + sibling.keys);
        }
      }
    }
    for (const auto& [keys, names] : namesByKeys) {
      if (names.size() > 1) {
        std::string joinedNames = names[0];
        for (size_t i = 1; i < names.size(); ++i) {
          joinedNames += " | " + names[i];
        }
        repeats.insert(path + ": " + keys + " " + joinedNames);
      }
    }
  });
  EXPECT_EQ(repeats, (std::set<std::string>{
                         "H Home > V Paste: T Transpose | Keep Text Only",
                         "H Home > V Paste: U Paste as Picture | Use Text Import Wizard...",
                         "H Home > E Clear: M Clear Comments | Clear Comments and Notes",
                         "H Home > FD Find & Select: M Comments | Notes",
                         "R Review: V Previous | Previous Comment",
                         "R Review: N Next | Next Comment",
                         "R Review: H Show/Hide Comment | Show Comments",
                         "W View: FF Freeze Panes | Unfreeze Panes",
                         "W View > F Freeze Panes: F Freeze Panes | Unfreeze Panes",
                     }));
  EXPECT_EQ(shadows, (std::set<std::string>{
                         "W View: F before FF",
                         "W View: F before FR",
                         "W View: F before FC",
                     }));
}

// The menu button F with role AXMenuButton must be followed directly by the four two-key buttons
// that carry the same commands.
TEST(ExcelTables, ListFreezePanesAsAMenuButtonFollowedByItsSeparateButtons) {
  const auto& view = viewShortcuts();
  const auto button = std::find(view.begin(), view.end(),
                                withRole(menu("F", "Freeze Panes",
                                              {
                                                  command("F", "Freeze Panes"),
                                                  command("F", "Unfreeze Panes"),
                                                  command("R", "Freeze Top Row"),
                                                  command("C", "Freeze First Column"),
                                              }),
                                         "AXMenuButton"));
  ASSERT_NE(button, view.end());
  // At least five entries from the button onward, so button + 5 stays within the list.
  ASSERT_GE(view.end() - button, 5);
  EXPECT_EQ(std::vector<Shortcut>(button + 1, button + 5), (std::vector<Shortcut>{
                                                               command("FF", "Freeze Panes"),
                                                               command("FF", "Unfreeze Panes"),
                                                               command("FR", "Freeze Top Row"),
                                                               command("FC", "Freeze First Column"),
                                                           }));
}

// Either skips `own` entries of the list itself or, when shared is set, must match that whole
// shared list in place.
struct Segment {
  size_t own = 0;  // entries of the list's own, or else
  List shared = nullptr;
};

// One list and its expected layout as consecutive segments; isTab marks the lists that are tabs,
// whose shared entries count toward the total below.
struct Composition {
  std::string name;
  List list;
  std::vector<Segment> segments;
  size_t topLevel;
  size_t inAll;
  bool isTab;
};

TEST(ExcelTables, ComposeTheContextualListsFromTheSharedOnesInOrder) {
  const std::vector<Composition> compositions{
      {"chart Format", chartFormatShortcuts, {{2}, {0, shapeStyleShortcuts}}, 21, 71, true},
      {"Shape Format", shapeFormatShortcuts, {{3}, {0, shapeStyleShortcuts}}, 22, 75, true},
      {"SmartArt Format", smartArtFormatShortcuts, {{3}, {0, shapeStyleShortcuts}}, 22, 72, true},
      {"shape styles",
       shapeStyleShortcuts,
       {{8}, {0, arrangeShortcuts}, {0, sizeShortcuts}},
       19,
       69,
       false},
      {"Picture Format",
       pictureFormatShortcuts,
       {{12}, {0, arrangeShortcuts}, {0, sizeShortcuts}},
       23,
       44,
       true},
      {"Timeline",
       timelineShortcuts,
       {{3}, {0, arrangeShortcuts}, {0, sizeShortcuts}, {4}},
       18,
       39,
       true},
      {"Slicer", slicerShortcuts, {{4}, {0, arrangeShortcuts}, {5}}, 16, 37, true},
      {"arrange", arrangeShortcuts, {{7}}, 7, 28, false},
      {"size", sizeShortcuts, {{4}}, 4, 4, false},
  };
  // Summed only for tabs: 3 × 69 for the three tabs holding shape styles, 32 each for Picture
  // Format and Timeline, and 28 for Slicer give 299.
  size_t sharedInTabs = 0;
  for (const Composition& composition : compositions) {
    SCOPED_TRACE(composition.name);
    const auto& list = composition.list();
    EXPECT_EQ(list.size(), composition.topLevel);
    EXPECT_EQ(entriesInAll(list), composition.inAll);
    // at advances segment by segment and must end at the list size, so segments cover it exactly;
    // Slicer is 4 own, then 7 arrange, then 5 own, giving 16.
    size_t at = 0;
    for (const Segment& segment : composition.segments) {
      if (!segment.shared) {
        at += segment.own;
        continue;
      }
      const auto& shared = segment.shared();
      ASSERT_LE(at + shared.size(), list.size());
      EXPECT_TRUE(std::equal(shared.begin(), shared.end(), list.begin() + static_cast<long>(at)))
          << "at " << at;
      at += shared.size();
      // Shared lists nested in other shared lists are counted once, inside the outer list's total,
      // because non-tab compositions add nothing here.
      sharedInTabs += composition.isTab ? entriesInAll(shared) : 0;
    }
    EXPECT_EQ(at, list.size());
  }
  // Shape styles begins with 8 entries of its own that hold 37 at all depths; the other 69 − 37 =
  // 32 come from arrange (28) and size (4).
  const auto& styles = shapeStyleShortcuts();
  EXPECT_EQ(entriesInAll(std::vector<Shortcut>(styles.begin(), styles.begin() + 8)), 37u);
  // With the two copies of the axis choices, the contextual tabs hold 303 shared entries,
  // so 267 of their 570 are their own.
  EXPECT_EQ(sharedInTabs + 4, 303u);
}

// A shared list counts only where it is a menu's entire item list, as found by menusEqualTo.
TEST(ExcelTables, UseEachSharedListAsTheWholeMenuOfExactlyTheStatedEntries) {
  const std::vector<Shortcut> insertFunction{command("F", "Insert Function...")};
  const std::vector<Shortcut> pictureSources{
      command("B", "Photo Browser…"),
      command("F", "Picture from File..."),
      command("S", "Stock Images..."),
      command("O", "Online Pictures..."),
  };
  // Thirteen function menus of one item and two picture menus of four items give 13 + 8 = 21.
  const auto functionMenus = menusEqualTo("M Formulas", formulasShortcuts(), insertFunction);
  EXPECT_EQ(functionMenus, (std::vector<std::string>{
                               "M Formulas > R Recently Used",
                               "M Formulas > I Financial",
                               "M Formulas > L Logical",
                               "M Formulas > T Text",
                               "M Formulas > E Date & Time",
                               "M Formulas > O Lookup & Reference",
                               "M Formulas > G Maths & Trig",
                               "M Formulas > Q More Functions > S Statistical",
                               "M Formulas > Q More Functions > E Engineering",
                               "M Formulas > Q More Functions > C Cube",
                               "M Formulas > Q More Functions > I Information",
                               "M Formulas > Q More Functions > M Compatibility",
                               "M Formulas > Q More Functions > W Web",
                           }));
  const auto pictureMenus = menusEqualTo("N Insert", insertShortcuts(), pictureSources);
  EXPECT_EQ(pictureMenus, (std::vector<std::string>{
                              "N Insert > P Pictures > I Place in Cell",
                              "N Insert > P Pictures > O Place over Cells",
                          }));
  // Of the main tabs' 499 entries, these menus' items are the 21 not written out in place.
  EXPECT_EQ(
      functionMenus.size() * insertFunction.size() + pictureMenus.size() * pictureSources.size(),
      21u);

  const std::vector<Shortcut> axisChoices{
      command("H", "Primary Horizontal"),
      command("V", "Primary Vertical"),
  };
  // Both chart axis menus begin with the same two choices and differ only in their final item.
  const Shortcut* axes = entryTyped({"JC", "A", "A"});
  const Shortcut* axisTitles = entryTyped({"JC", "A", "I"});
  // ASSERT so that no dereference below meets a null entry or an absent menu.
  ASSERT_TRUE(axes && axes->menu && axisTitles && axisTitles->menu);
  EXPECT_EQ(*axes->menu, joined({axisChoices, {command("M", "More Axis Options...")}}));
  EXPECT_EQ(*axisTitles->menu, joined({axisChoices, {command("M", "More Axis Title Options...")}}));
}

// Each path is tagged with where the entry sits in that menu; More Colours... and More Rules...
// come last, and More Fill Colours... comes first.
TEST(ExcelTables, PutEachSharedEntryInExactlyTheStatedMenus) {
  EXPECT_EQ(menusHolding("H Home", homeShortcuts(), command("M", "More Colours...")),
            (std::set<std::string>{
                "H Home > B Borders > I Line Colour (last)",
                "H Home > H Shading (last)",
                "H Home > FC Font Colour (last)",
                "H Home > O Format > T Tab Colour (last)",
            }));
  EXPECT_EQ(menusHolding("H Home", homeShortcuts(), command("M", "More Rules...")),
            (std::set<std::string>{
                "H Home > L Conditional Formatting > H Highlight Cells Rules (last)",
                "H Home > L Conditional Formatting > T Top/Bottom Rules (last)",
                "H Home > L Conditional Formatting > D Data Bars (last)",
                "H Home > L Conditional Formatting > S Colour Scales (last)",
                "H Home > L Conditional Formatting > I Icon Sets (last)",
            }));
  EXPECT_EQ(
      menusHolding("shape styles", shapeStyleShortcuts(), command("M", "More Fill Colours...")),
      (std::set<std::string>{
          "shape styles > SF Shape Fill (first)",
          "shape styles > TI Text Fill (first)",
      }));
}

// A key sequence, the name of the entry it must reach and whether that entry lists a non-empty
// menu.
struct Typed {
  std::vector<std::string> keys;
  std::string name;
  bool listsItsMenu;
};

TEST(ExcelTables, LeadTypedKeysThroughEveryLevelToTheStatedCommands) {
  // {"W","F"} reaches the F menu button and {"W","F","F"} its first item, because exact match
  // picks F over the FF buttons.
  const std::vector<Typed> sequences{
      {{"H", "U", "S"}, "Sum", false},
      {{"H", "V", "T"}, "Transpose", false},
      {{"R", "A1", "T", "N"}, "New Table Style...", false},
      {{"M", "Q", "S"}, "Statistical", true},
      {{"M", "Q", "S", "F"}, "Insert Function...", false},
      {{"N", "P", "O", "B"}, "Photo Browser…", false},
      {{"W", "F"}, "Freeze Panes", true},
      {{"W", "F", "F"}, "Freeze Panes", false},
      {{"JC", "A", "I", "M"}, "More Axis Title Options...", false},
      {{"JA", "SF", "M"}, "More Fill Colours...", false},
      {{"JD", "TI", "P"}, "Picture...", false},
  };
  for (const Typed& typed : sequences) {
    const Shortcut* entry = entryTyped(typed.keys);
    ASSERT_NE(entry, nullptr) << typed.name;
    EXPECT_EQ(entry->name, typed.name);
    // An absent menu and an empty one both count as listing nothing.
    EXPECT_EQ(entry->menu && !entry->menu->empty(), typed.listsItsMenu) << typed.name;
  }
  // Galleries open and end the sequence: their menus are empty, not absent.
  for (const auto& keys : std::vector<std::vector<std::string>>{
           {"JE", "F"}, {"W", "W"}, {"JA", "SF", "G"}, {"JA", "SF", "T"}, {"N", "SH"}}) {
    const Shortcut* entry = entryTyped(keys);
    ASSERT_NE(entry, nullptr) << keys.back();
    ASSERT_TRUE(entry->menu.has_value()) << entry->name;
    EXPECT_TRUE(entry->menu->empty()) << entry->name;
  }
}

}  // namespace
}  // namespace velmora
