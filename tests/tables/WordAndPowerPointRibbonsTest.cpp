/*
 * Checks the Word and PowerPoint ribbon tables against hand-counted figures, with each test run
 * once per application. Each RibbonFigures value names a table getter along with the counts and
 * findings expected from it. The tests walk the tables with forEachEntry and rebuild every
 * keyboard level with levelsOf: the tab letters, each tab with its undropped folded groups, and
 * each listed menu. They then collect Rows that must equal the expected lists element by element
 * and in order. A final test follows key paths with entryAt to check that chosen names use exactly
 * the expected characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tables/PowerPointRibbon.h"
#include "tables/WordRibbon.h"

namespace velmora {
namespace {

// One finding in a table: where it is ("Home > Justify"), the keys there, and what was found.
struct Row {
  std::string path;
  std::string keys;
  // Depending on the test, detail holds a role, an occurrence number, names joined by " | ", or
  // the longer keys that a shorter one begins.
  std::string detail;

  // Defaulted equality lets EXPECT_EQ compare whole vectors of rows field by field.
  bool operator==(const Row&) const = default;
};

// Found by argument-dependent lookup, so a failed comparison prints rows as readable braces
// instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << row.path << ", " << row.keys << ", " << row.detail << "}";
}

// Expected figures for one tab: entriesAtTheTop counts the tab's own list, entriesInAll also
// counts every entry of every nested menu, and foldedGroups counts tab.groups.
struct TabFigures {
  std::string keys;
  std::string name;
  std::optional<std::string> leftOf;
  size_t entriesAtTheTop;
  size_t entriesInAll;
  size_t foldedGroups;
};

struct RibbonFigures {
  std::string app;
  // A getter rather than a copy, so the first test can check that each call returns the same
  // vector.
  std::function<const std::vector<Tab>&()> table;
  std::vector<TabFigures> tabs;
  std::vector<size_t> entriesByDepth;  // at the top of a tab, one menu down, two down...
  size_t entriesInAll;
  size_t foldedGroups;
  size_t oneCharacterKeys;  // entries and folded groups
  size_t twoCharacterKeys;
  // Letters and digits, in A–Z then 0–9 order, that no entry and no folded group uses in its keys.
  std::string unusedKeyCharacters;
  std::vector<Row> roles;
  std::vector<Row> occurrences;
  std::vector<Row> unlistedMenus;
  // Each item is "Tab > Group".
  std::vector<std::string> droppedGroups;
  std::vector<Row> singleLetterGroups;
  std::vector<Row> repeatedGroupKeys;
  std::vector<Row> sharedKeys;  // keys that stand more than once in one level, with their names
  std::vector<Row> prefixes;    // keys of a level that begin other keys of the same level
  std::vector<std::string> namesBeyondAscii;
};

// Only the application name is printed, which keeps parameter descriptions in failure messages
// short.
void PrintTo(const RibbonFigures& figures, std::ostream* out) {
  *out << figures.app;
}

// Visits every entry at every depth; the path holds the tab's and the ancestors' names.
void forEachEntry(const std::string& path, const std::vector<Shortcut>& list, size_t depth,
                  const std::function<void(const std::string&, const Shortcut&, size_t)>& visit) {
  // Depth first: each entry is visited before the entries of its menu, so a menu's rows follow
  // right after the entry that opens it.
  for (const Shortcut& entry : list) {
    const std::string entryPath = path + " > " + entry.name;
    visit(entryPath, entry, depth);
    // An empty menu is still descended into; it simply yields nothing.
    if (entry.menu) {
      forEachEntry(entryPath, *entry.menu, depth + 1, visit);
    }
  }
}

// Every tab starts at depth 0 with its own name as the path, giving paths such as "Home >
// Justify".
void forEachEntry(const std::vector<Tab>& tabs,
                  const std::function<void(const std::string&, const Shortcut&, size_t)>& visit) {
  for (const Tab& tab : tabs) {
    forEachEntry(tab.name, tab.shortcuts, 0, visit);
  }
}

// The engine drops a folded group whose control the tab lists itself (an entry of that name with
// no role or a menu-button role); the others become group rows of the tab's level.
bool listedByTheTab(const Tab& tab, const Shortcut& group) {
  // Only the tab's top-level entries are searched; entries inside menus never cause a drop.
  return std::any_of(tab.shortcuts.begin(), tab.shortcuts.end(), [&](const Shortcut& entry) {
    return entry.name == group.name && (!entry.role || *entry.role == "AXMenuButton");
  });
}

// Each group row gets the group's keys and name, occurrence 1, a menu-button role and a copy of
// the tab's own entries as its menu.
std::vector<Shortcut> groupRows(const Tab& tab) {
  std::vector<Shortcut> rows;
  for (const Shortcut& group : tab.groups) {
    if (!listedByTheTab(tab, group)) {
      rows.push_back(
          Shortcut{group.keys, group.name, 1, std::string("AXMenuButton"), tab.shortcuts});
    }
  }
  return rows;
}

// Keys that can be typed at the same point in a sequence, with a path saying where that point is.
struct Level {
  std::string path;
  std::vector<Shortcut> entries;
};

void addMenuLevels(const std::string& path, const std::vector<Shortcut>& list,
                   std::vector<Level>& levels) {
  for (const Shortcut& entry : list) {
    // Empty menus are skipped because their entries are not listed, so there is nothing to
    // compare.
    if (entry.menu && !entry.menu->empty()) {
      const std::string menuPath = path + " > " + entry.name;
      levels.push_back({menuPath, *entry.menu});
      addMenuLevels(menuPath, *entry.menu, levels);
    }
  }
}

// Every level a sequence can reach: the tab letters, each tab with its group rows, each menu.
std::vector<Level> levelsOf(const std::vector<Tab>& tabs) {
  // The first level starts empty and then gets one command row per tab, so tab keys are checked
  // against each other like any other level.
  std::vector<Level> levels{{"first level", {}}};
  for (const Tab& tab : tabs) {
    levels.front().entries.push_back(command(tab.keys, tab.name));
  }
  for (const Tab& tab : tabs) {
    // joined puts the tab's entries before its group rows, so names come out entry first, e.g.
    // "Comment | Comments".
    levels.push_back({tab.name, joined({tab.shortcuts, groupRows(tab)})});
    // Menus are collected only from the tab's own entries. Group rows carry the tab's entries as
    // their menu, so walking them too would add each level twice.
    addMenuLevels(tab.name, tab.shortcuts, levels);
  }
  return levels;
}

// For each keys that stand more than once in the list, in order of first appearance: the names.
std::vector<Row> repeatedKeys(const std::string& path, const std::vector<Shortcut>& list) {
  std::vector<Row> rows;
  for (size_t i = 0; i < list.size(); ++i) {
    // The search covers only earlier entries; a match means these keys were already reported, so
    // each key yields at most one row, placed at its first appearance.
    const auto earlier = std::find_if(list.begin(), list.begin() + static_cast<long>(i),
                                      [&](const Shortcut& e) { return e.keys == list[i].keys; });
    if (earlier != list.begin() + static_cast<long>(i)) {
      continue;
    }
    std::string names;
    size_t count = 0;
    for (const Shortcut& other : list) {
      if (other.keys == list[i].keys) {
        names += (count++ == 0 ? "" : " | ") + other.name;
      }
    }
    // A count of one means the keys are unique in this list.
    if (count > 1) {
      rows.push_back({path, list[i].keys, names});
    }
  }
  return rows;
}

class RibbonTable : public testing::TestWithParam<RibbonFigures> {
 protected:
  const std::vector<Tab>& tabs() const { return GetParam().table(); }
};

TEST_P(RibbonTable, HoldsItsTabsInRibbonOrderWithTheirEntryCounts) {
  const RibbonFigures& expected = GetParam();
  // Comparing addresses checks that the getter returns the same vector each time and does not
  // rebuild it.
  ASSERT_EQ(&tabs(), &expected.table()) << "built once and kept";
  ASSERT_EQ(tabs().size(), expected.tabs.size());
  for (size_t i = 0; i < tabs().size(); ++i) {
    const Tab& tab = tabs()[i];
    const TabFigures& figures = expected.tabs[i];
    size_t inAll = 0;
    // Counts the entries at every depth of this tab, not just its top list.
    forEachEntry(tab.name, tab.shortcuts, 0, [&](auto&, auto&, size_t) { ++inAll; });
    EXPECT_EQ(tab.keys, figures.keys) << figures.name;
    EXPECT_EQ(tab.name, figures.name);
    // No Word or PowerPoint tab is expected to name a companion tab.
    EXPECT_EQ(tab.beside, std::nullopt) << figures.name;
    EXPECT_EQ(tab.leftOf, figures.leftOf) << figures.name;
    EXPECT_EQ(tab.shortcuts.size(), figures.entriesAtTheTop) << figures.name;
    EXPECT_EQ(inAll, figures.entriesInAll) << figures.name;
    EXPECT_EQ(tab.groups.size(), figures.foldedGroups) << figures.name;
  }
}

TEST_P(RibbonTable, CountsEntriesByDepthAndKeyLength) {
  const RibbonFigures& expected = GetParam();
  std::vector<size_t> byDepth;
  std::map<size_t, size_t> byKeyLength;
  std::set<char> used;
  auto countKeys = [&](const Shortcut& entry) {
    ++byKeyLength[entry.keys.size()];
    used.insert(entry.keys.begin(), entry.keys.end());
  };
  // byDepth grows whenever a deeper entry turns up. Word's {203, 155, 12, 2} therefore means two
  // entries sit three menus down.
  forEachEntry(tabs(), [&](auto&, const Shortcut& entry, size_t depth) {
    byDepth.resize(std::max(byDepth.size(), depth + 1));
    ++byDepth[depth];
    countKeys(entry);
  });
  size_t groups = 0;
  for (const Tab& tab : tabs()) {
    groups += tab.groups.size();
    // Folded groups count toward key lengths and used characters but not toward depths.
    std::for_each(tab.groups.begin(), tab.groups.end(), countKeys);
  }
  std::string unused;
  // Each allowed character is erased from used, and those not found are added to unused in this
  // order. Anything left in used afterwards lies outside A–Z and 0–9.
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    if (used.erase(c) == 0) {
      unused += c;
    }
  }

  EXPECT_EQ(byDepth, expected.entriesByDepth);
  size_t inAll = 0;
  for (size_t n : byDepth) {
    inAll += n;
  }
  EXPECT_EQ(inAll, expected.entriesInAll);
  EXPECT_EQ(groups, expected.foldedGroups);
  // The map must hold exactly the lengths 1 and 2, so an empty key or a key of three characters
  // fails. For Word, 297 + 120 = 417, which is 372 entries plus 45 groups.
  EXPECT_EQ(byKeyLength, (std::map<size_t, size_t>{{1, expected.oneCharacterKeys},
                                                   {2, expected.twoCharacterKeys}}));
  EXPECT_TRUE(used.empty()) << "keys outside A-Z and 0-9";
  EXPECT_EQ(unused, expected.unusedKeyCharacters);
}

TEST_P(RibbonTable, MarksRolesOccurrencesAndUnlistedMenusWhereTheyAreGiven) {
  std::vector<Row> roles;
  std::vector<Row> occurrences;
  std::vector<Row> unlisted;
  forEachEntry(tabs(), [&](const std::string& path, const Shortcut& entry, size_t) {
    if (entry.role) {
      roles.push_back({path, entry.keys, *entry.role});
    }
    // Occurrence 1 is the usual value; Word's Update Table entries expect 2 and 3, and
    // PowerPoint's Guides expects 0.
    if (entry.occurrence != 1) {
      occurrences.push_back({path, entry.keys, std::to_string(entry.occurrence)});
    }
    // A menu that is present but empty marks a menu whose entries are not listed.
    if (entry.menu && entry.menu->empty()) {
      unlisted.push_back({path, entry.keys, ""});
    }
  });
  EXPECT_EQ(roles, GetParam().roles);
  EXPECT_EQ(occurrences, GetParam().occurrences);
  EXPECT_EQ(unlisted, GetParam().unlistedMenus);
}

TEST_P(RibbonTable, KeepsFoldedGroupsToKeysAndName) {
  std::vector<std::string> dropped;
  std::vector<Row> singleLetter;
  std::vector<Row> repeated;
  for (const Tab& tab : tabs()) {
    for (const Shortcut& group : tab.groups) {
      // A folded group must equal a plain command with its keys and name, so it may carry no role,
      // no menu and no other occurrence.
      EXPECT_EQ(group, command(group.keys, group.name)) << tab.name << " > " << group.name;
      // A dropped group is recorded rather than failed; the expected list says which groups may be
      // dropped.
      if (listedByTheTab(tab, group)) {
        dropped.push_back(tab.name + " > " + group.name);
      }
      if (group.keys.size() == 1) {
        singleLetter.push_back({tab.name, group.keys, group.name});
      }
    }
    // Groups are compared only with other groups of the same tab here; clashes with entries show
    // up in the level test.
    const auto rows = repeatedKeys(tab.name, tab.groups);
    repeated.insert(repeated.end(), rows.begin(), rows.end());
  }
  EXPECT_EQ(dropped, GetParam().droppedGroups);
  EXPECT_EQ(singleLetter, GetParam().singleLetterGroups);
  EXPECT_EQ(repeated, GetParam().repeatedGroupKeys);
}

TEST_P(RibbonTable, RepeatsKeysInALevelOnlyWhereListed) {
  std::vector<Row> shared;
  // Levels include group rows, so a clash between an entry and a group appears here, e.g. Insert's
  // "Comment | Comments" on C.
  for (const Level& level : levelsOf(tabs())) {
    const auto rows = repeatedKeys(level.path, level.entries);
    shared.insert(shared.end(), rows.begin(), rows.end());
  }
  EXPECT_EQ(shared, GetParam().sharedKeys);
}

// An exact match runs at once, so keys that begin a sibling's keys shadow that sibling.
TEST_P(RibbonTable, LetsNoKeysOfALevelBeginOthersButTheNamedOnes) {
  std::vector<Row> prefixes;
  for (const Level& level : levelsOf(tabs())) {
    for (const Shortcut& shorter : level.entries) {
      for (const Shortcut& longer : level.entries) {
        // Keys of equal length are left to the shared-keys test. In PowerPoint's Record level the
        // group Camera's "C" begins four entries' keys, giving four rows.
        if (longer.keys.size() > shorter.keys.size() && longer.keys.starts_with(shorter.keys)) {
          prefixes.push_back({level.path, shorter.keys, longer.keys});
        }
      }
    }
  }
  EXPECT_EQ(prefixes, GetParam().prefixes);
}

TEST_P(RibbonTable, SpellsNamesBeyondAsciiOnlyWhereOfficeDoes) {
  std::set<std::string> beyondAscii;
  auto note = [&](const Shortcut& entry) {
    // Any byte above 0x7F means the UTF-8 name contains a character beyond ASCII.
    if (std::any_of(entry.name.begin(), entry.name.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
      beyondAscii.insert(entry.name);
    }
  };
  forEachEntry(tabs(), [&](auto&, const Shortcut& entry, size_t) { note(entry); });
  for (const Tab& tab : tabs()) {
    // Tab names are checked through a temporary command so the same check applies to them.
    note(command(tab.keys, tab.name));
    std::for_each(tab.groups.begin(), tab.groups.end(), note);
  }
  const auto& expected = GetParam().namesBeyondAscii;
  EXPECT_EQ(beyondAscii, std::set<std::string>(expected.begin(), expected.end()));
}

// Both applications are expected to use these exact non-ASCII hyphens and degree signs, and
// nowhere else.
const std::vector<std::string> addInsAndRotations{
    "Add\u2011ins", "Get Add\u2011ins", "Rotate Right by 90\u00B0", "Rotate Left by 90\u00B0"};

// Tab figures add up to the totals: entries at the top come to 203, and 203 + 155 + 12 + 2 = 372
// entries in all, with 45 folded groups.
RibbonFigures wordFigures() {
  return {
      .app = "Word",
      .table = wordTabs,
      .tabs = {{"H", "Home", std::nullopt, 46, 84, 4},
               {"N", "Insert", std::nullopt, 35, 56, 9},
               {"JI", "Draw", "Design", 2, 5, 1},
               {"G", "Design", std::nullopt, 9, 15, 2},
               {"P", "Layout", std::nullopt, 22, 66, 3},
               {"S", "References", std::nullopt, 21, 28, 6},
               {"M", "Mailings", std::nullopt, 16, 26, 5},
               {"R", "Review", std::nullopt, 24, 60, 8},
               {"W", "View", std::nullopt, 18, 22, 5},
               {"L", "Developer", std::nullopt, 10, 10, 2}},
      .entriesByDepth = {203, 155, 12, 2},
      .entriesInAll = 372,
      .foldedGroups = 45,
      .oneCharacterKeys = 297,
      .twoCharacterKeys = 120,
      .unusedKeyCharacters = "",  // every letter and digit is some entry's key in Word
      .roles = {{"Home > Justify", "AJ", "AXMenuButton"},
                {"Home > Justify", "AJ", "AXCheckBox"},
                {"Insert > 3D Models", "S3", "AXMenuButton"},
                {"Mailings > Preview Results", "P", "AXCheckBox"},
                {"Review > Track Changes", "G", "AXMenuButton"},
                {"View > Zoom", "Q", "AXButton"}},
      .occurrences = {{"References > Update Table", "V", "2"},
                      {"References > Update Table", "RU", "3"}},
      .unlistedMenus = {{"Home > Text Effects > Glow > More Glow Colours", "M", ""},
                        {"Home > Asian Layout > Character Scaling", "C", ""},
                        {"Home > Shading", "H", ""},
                        {"Insert > Cover Page", "V", ""},
                        {"Insert > SmartArt", "M", ""},
                        {"Draw > Pens", "G", ""},
                        {"Review > Mark-up Options > Reviewers", "S", ""}},
      .droppedGroups = {"Home > Styles", "References > Table of Contents",
                        "Mailings > Start Mail Merge", "Review > Language", "Review > Compare",
                        "View > Macros", "Developer > Add-ins"},
      .singleLetterGroups = {{"Insert", "C", "Comments"}, {"Design", "D", "Document Formatting"}},
      .repeatedGroupKeys = {},
      .sharedKeys = {{"Home", "8", "Show formatting marks | Show Editing Marks"},
                     {"Home", "AJ", "Justify | Justify"},
                     {"Insert", "S3", "3D Models | 3D Models"},
                     {"Insert", "C", "Comment | Comments"},
                     {"Design", "D", "Set as Default | Document Formatting"},
                     {"Layout", "IL", "Left: | Before"},
                     {"Layout", "IR", "Right: | After"},
                     {"Review", "S", "Spelling & Grammar | Spelling and Grammar"},
                     {"Review", "G", "Track Changes | Track Changes"},
                     {"View", "S", "Split | Remove Split"}},
      .prefixes = {},
      .namesBeyondAscii = addInsAndRotations,
  };
}

// Tab figures add up here too: 158 + 81 + 21 = 260 entries, and 209 + 96 = 305 keys, which is 260
// entries plus 45 groups.
RibbonFigures powerPointFigures() {
  return {
      .app = "PowerPoint",
      .table = powerPointTabs,
      .tabs = {{"H", "Home", std::nullopt, 50, 108, 6},
               {"N", "Insert", std::nullopt, 31, 49, 10},
               {"JI", "Draw", "Design", 6, 10, 2},
               {"G", "Design", std::nullopt, 10, 16, 3},
               {"K", "Transitions", std::nullopt, 10, 11, 3},
               {"A", "Animations", std::nullopt, 7, 11, 4},
               {"S", "Slide Show", std::nullopt, 13, 15, 4},
               {"P", "Record", std::nullopt, 7, 11, 1},
               {"R", "Review", std::nullopt, 9, 14, 7},
               {"W", "View", std::nullopt, 15, 15, 5}},
      .entriesByDepth = {158, 81, 21},
      .entriesInAll = 260,
      .foldedGroups = 45,
      .oneCharacterKeys = 209,
      .twoCharacterKeys = 96,
      .unusedKeyCharacters = "Y8",
      .roles = {{"Home > Justify", "AJ", "AXMenuButton"},
                {"Home > Justify", "AJ", "AXCheckBox"},
                {"Home > Distribute", "AH", "AXCheckBox"},
                {"Insert > 3D Models", "S3", "AXMenuButton"},
                {"Insert > Text Box", "X", "AXCheckBox"},
                {"Insert > Text Box", "X", "AXMenuButton"}},
      .occurrences = {{"View > Guides", "S", "0"}},
      .unlistedMenus = {{"Home > Align Text", "AT", ""},
                        {"Insert > SmartArt", "M", ""},
                        {"Insert > Equation", "E", ""},
                        {"Draw > Pens", "G", ""},
                        {"Design > Slide Size", "S", ""},
                        {"Animations > Effect Options", "O", ""},
                        {"Slide Show > Custom Show", "M", ""}},
      .droppedGroups = {"Design > Themes", "Design > Variants", "Transitions > Preview",
                        "Animations > Preview", "Review > Translate", "View > Zoom",
                        "View > Macros"},
      .singleLetterGroups = {{"Insert", "C", "Camera"},
                             {"Insert", "C", "Comments"},
                             {"Record", "C", "Camera"}},
      .repeatedGroupKeys = {{"Insert", "ZI", "Images | Illustrations"},
                            {"Insert", "C", "Camera | Comments"},
                            {"Review", "ZT", "Translate | Activity"}},
      .sharedKeys = {{"Home", "AJ", "Justify | Justify"},
                     {"Home", "D", "Designer | Design Suggestions"},
                     {"Insert", "S3", "3D Models | 3D Models"},
                     {"Insert", "C", "Comment | Camera | Comments"},
                     {"Insert", "X", "Text Box | Text Box"},
                     {"Insert", "ZI", "Images | Illustrations"},
                     {"Design", "D", "Designer | Design Suggestions"},
                     {"Transitions", "P", "Preview | Review"},
                     {"Slide Show", "H", "Hide Slide | Unhide Slide"}},
      // The folded group "Camera" opens at once on C, even with these entries lettered.
      .prefixes = {{"Record", "C", "C2"},
                   {"Record", "C", "CS"},
                   {"Record", "C", "CR"},
                   {"Record", "C", "CV"}},
      .namesBeyondAscii = addInsAndRotations,
  };
}

// The name generator uses app, so each test appears twice, with the suffix Word or PowerPoint.
INSTANTIATE_TEST_SUITE_P(WordAndPowerPoint, RibbonTable,
                         testing::Values(wordFigures(), powerPointFigures()),
                         [](const auto& param) { return param.param.app; });

// Names are compared as whole strings, so look-alike characters must be the ones Office uses.
struct Spelling {
  std::string app;
  std::string tabKeys;
  // Keys typed after the tab's keys, one string per level.
  std::vector<std::string> keyPath;
  std::string name;
};

// Picks the first entry with the given keys in the current level, then descends into its menu for
// the next key. It returns null if a key is missing, or if an entry with further keys after it has
// no menu. An empty path also returns null. For example, PowerPoint's Home with G, O, R ends at
// "Rotate Right by 90°".
const Shortcut* entryAt(const std::vector<Shortcut>& list, const std::vector<std::string>& keys) {
  const std::vector<Shortcut>* level = &list;
  const Shortcut* found = nullptr;
  for (const std::string& key : keys) {
    if (level == nullptr) {
      return nullptr;
    }
    const auto at = std::find_if(level->begin(), level->end(),
                                 [&](const Shortcut& entry) { return entry.keys == key; });
    if (at == level->end()) {
      return nullptr;
    }
    found = &*at;
    // When keys repeat in a level, such as Home's two AJ entries, the first one is taken.
    level = found->menu ? &*found->menu : nullptr;
  }
  return found;
}

TEST(WordAndPowerPointNames, KeepOfficesOwnCharacters) {
  const std::vector<Spelling> spellings{
      {"Word", "H", {"AS"}, "Add\u2011ins"},
      {"Word", "N", {"AS"}, "Get Add\u2011ins"},
      {"Word", "N", {"AP"}, "My Add-ins"},
      {"Word", "N", {"A1"}, "Add-in 1"},
      {"Word", "N", {"A5"}, "Add-in 5"},
      {"Word", "N", {"A6"}, "Add-in6"},
      {"Word", "L", {"A"}, "Add-ins"},
      {"Word", "P", {"AY", "R"}, "Rotate Right by 90\u00B0"},
      {"Word", "P", {"AY", "L"}, "Rotate Left by 90\u00B0"},
      {"Word", "H", {"FF"}, "Font:"},
      {"Word", "H", {"V", "S"}, "Paste Special..."},
      {"PowerPoint", "H", {"AS"}, "Add\u2011ins"},
      {"PowerPoint", "N", {"AS"}, "Get Add\u2011ins"},
      {"PowerPoint", "N", {"AP"}, "My Add-ins"},
      {"PowerPoint", "N", {"A6"}, "Add-in6"},
      {"PowerPoint", "H", {"G", "O", "R"}, "Rotate Right by 90\u00B0"},
      {"PowerPoint", "H", {"G", "O", "L"}, "Rotate Left by 90\u00B0"},
      {"PowerPoint", "N", {"O", "F"}, "Audio from File ..."},
      {"PowerPoint", "K", {"E"}, "Duration:"},
  };
  for (const Spelling& spelling : spellings) {
    // Any application name other than "Word" selects the PowerPoint table.
    const auto& tabs = spelling.app == "Word" ? wordTabs() : powerPointTabs();
    const auto tab = std::find_if(tabs.begin(), tabs.end(),
                                  [&](const Tab& t) { return t.keys == spelling.tabKeys; });
    // ASSERT stops the test here, so tab is never dereferenced past the end.
    ASSERT_NE(tab, tabs.end()) << spelling.app << " " << spelling.tabKeys;
    const Shortcut* entry = entryAt(tab->shortcuts, spelling.keyPath);
    ASSERT_NE(entry, nullptr) << spelling.app << " " << spelling.name;
    EXPECT_EQ(entry->name, spelling.name) << spelling.app;
  }
  // Word's last tab is Developer, whose last folded group is spelled with a plain ASCII hyphen.
  const auto& developerGroups = wordTabs().back().groups;
  EXPECT_EQ(developerGroups.back().name, "Add-ins");
}

}  // namespace
}  // namespace velmora
