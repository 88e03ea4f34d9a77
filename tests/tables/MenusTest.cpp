/*
 * Checks the menu-bar tables: the letters that open each menu, the MenuCommand list that maps
 * typed keys to a path of item names, the toolbar entries and the folded ribbon groups. The tests
 * pin counts, key prefixes, path heads, table order and repeated keys. They also check that every
 * name is already British by requiring that no name is a key of britishNames().
 */
#include "tables/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tables/AmericanNames.h"

namespace velmora {
namespace {

using Path = std::vector<std::string>;

bool isCapitalLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The size check keeps std::equal from reading past the end of text.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

TEST(MenuLetters, NameTheEightMenusOfTheMenuBar) {
  EXPECT_EQ(menuLetters(), (std::map<char, std::string>{{'F', "File"},
                                                        {'E', "Edit"},
                                                        {'V', "View"},
                                                        {'I', "Insert"},
                                                        {'O', "Format"},
                                                        {'T', "Tools"},
                                                        {'D', "Data"},
                                                        {'Y', "Help"}}));
}

// The first level holds tab, menu-bar and toolbar hints together; typed letters select by prefix,
// so no kind may begin with a character that another kind begins with.
TEST(MenuLetters, ShareNoFirstCharacterWithTabsOrToolbar) {
  // Menu letters must avoid both tab and toolbar first characters, and toolbar first characters
  // must avoid tab ones.
  std::set<char> tabStarts;
  for (const Tab& tab : tabs()) {
    tabStarts.insert(tab.keys.front());
  }
  std::set<char> toolbarStarts;
  for (const Shortcut& entry : toolbarShortcuts()) {
    toolbarStarts.insert(entry.keys.front());
  }
  for (const auto& [letter, title] : menuLetters()) {
    EXPECT_FALSE(tabStarts.contains(letter)) << letter;
    EXPECT_FALSE(toolbarStarts.contains(letter)) << letter;
  }
  for (char start : toolbarStarts) {
    EXPECT_FALSE(tabStarts.contains(start)) << start;
  }
}

// Counted independently: 62 two-key and 50 three-key commands, and 58 two-step and 54 three-step
// paths, each pair making 112.
TEST(MenuCommands, CountOneHundredAndTwelveOfTwoAndThreeKeys) {
  std::map<std::size_t, int> byKeyCount;
  std::map<std::size_t, int> byPathLength;
  for (const MenuCommand& command : menuCommands()) {
    ++byKeyCount[command.keys.size()];
    ++byPathLength[command.path.size()];
  }
  EXPECT_EQ(menuCommands().size(), 112u);
  EXPECT_EQ(byKeyCount, (std::map<std::size_t, int>{{2, 62}, {3, 50}}));
  EXPECT_EQ(byPathLength, (std::map<std::size_t, int>{{2, 58}, {3, 54}}));
}

// Counts by first key letter; the eight counts sum to 112, and each of the eight menu letters is
// used.
TEST(MenuCommands, CountPerMenuLetter) {
  std::map<char, int> perLetter;
  for (const MenuCommand& command : menuCommands()) {
    ASSERT_TRUE(std::all_of(command.keys.begin(), command.keys.end(), isCapitalLetter))
        << command.keys;
    ++perLetter[command.keys.front()];
  }
  EXPECT_EQ(
      perLetter,
      (std::map<char, int>{
          {'E', 22}, {'T', 19}, {'D', 18}, {'I', 16}, {'O', 16}, {'F', 12}, {'V', 7}, {'Y', 2}}));
}

// An exact match runs at once, so keys equal to or beginning another's would hide that command.
TEST(MenuCommands, NoKeysEqualOrBeginAnothersKeys) {
  // Every ordered pair is checked, and startsWith holds for equal strings, so duplicate keys fail
  // here too.
  const auto& all = menuCommands();
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = 0; j < all.size(); ++j) {
      if (i != j) {
        EXPECT_FALSE(startsWith(all[j].keys, all[i].keys)) << all[i].keys << " and " << all[j].keys;
      }
    }
  }
}

TEST(MenuCommands, StartTheirPathAtTheirLettersMenuExceptFour) {
  std::map<std::string, std::string> otherHeads;
  for (const MenuCommand& command : menuCommands()) {
    const auto title = menuLetters().find(command.keys.front());
    ASSERT_NE(title, menuLetters().end()) << command.keys;
    // A command is an exception when its path's first name differs from the menu its first key
    // letter opens.
    if (command.path.front() != title->second) {
      otherHeads[command.keys] = command.path.front();
    }
  }
  EXPECT_EQ(otherHeads, (std::map<std::string, std::string>{
                            {"EK", "Data"}, {"FT", "Excel"}, {"FX", "Excel"}, {"TO", "Excel"}}));
}

// Inverts commands into path-to-keys sets; only File > Print... (FP, FV) and Preferences... (FT,
// TO) may be reached by two keys.
TEST(MenuCommands, RunTheSameItemUnderTwoKeysOnlyForPrintAndPreferences) {
  std::map<Path, std::set<std::string>> keysFor;
  for (const MenuCommand& command : menuCommands()) {
    keysFor[command.path].insert(command.keys);
  }
  std::map<Path, std::set<std::string>> shared;
  for (const auto& [path, keys] : keysFor) {
    if (keys.size() > 1) {
      shared[path] = keys;
    }
  }
  EXPECT_EQ(shared, (std::map<Path, std::set<std::string>>{
                        {{"File", "Print..."}, {"FP", "FV"}},
                        {{"Excel", "Preferences..."}, {"FT", "TO"}},
                    }));
}

struct Row {
  std::size_t index;
  std::string keys;
  Path path;
};

// Spot-checks fixed indices; the size assertion keeps every index below in range.
TEST(MenuCommands, StandInTableOrder) {
  const std::vector<Row> rows{
      {0, "FN", {"File", "New"}},
      {9, "FH", {"File", "Share", "Share..."}},
      {16, "EID", {"Edit", "Fill", "Down"}},
      {33, "EK", {"Data", "Edit Links..."}},
      {53, "IPF", {"Insert", "Picture", "Picture from File..."}},
      {63, "OCA", {"Format", "Column", "Auto-fit Selection"}},
      {91, "TO", {"Excel", "Preferences..."}},
      {108, "DP", {"Data", "Summarise with Pivot Table"}},
      {111, "YF", {"Help", "Feedback"}},
  };
  ASSERT_EQ(menuCommands().size(), 112u);
  for (const Row& row : rows) {
    EXPECT_EQ(menuCommands()[row.index], (MenuCommand{row.keys, row.path})) << row.index;
  }
}

// Elements are matched by their British names; a name that is an American spelling would never
// match, because the element's own name is turned into British English first.
TEST(MenuTables, UseOnlyBritishNames) {
  // Gathers every path name of the menu commands plus every toolbar and folded-group entry name.
  std::vector<std::string> names;
  for (const MenuCommand& command : menuCommands()) {
    names.insert(names.end(), command.path.begin(), command.path.end());
  }
  for (const auto& entries : {toolbarShortcuts(), foldedGroups()}) {
    for (const Shortcut& entry : entries) {
      names.push_back(entry.name);
    }
  }
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(britishNames().contains(name)) << name;
  }
}

// The search field Q has no menu, while Share holds an empty menu rather than none.
TEST(ToolbarShortcuts, SearchFieldAndShareMenu) {
  EXPECT_EQ(toolbarShortcuts(), (std::vector<Shortcut>{
                                    Shortcut{"Q", "Search (Cmd + Ctrl + U)", 1, {}, {}},
                                    Shortcut{"ZS", "Share", 1, {}, std::vector<Shortcut>{}},
                                }));
}

// Each group is a plain two-key command Z plus a capital with a unique name; the first, nineteenth
// and last entries are spot-checked.
TEST(FoldedGroups, AreThirtyFivePlainEntriesKeyedZAndALetter) {
  ASSERT_EQ(foldedGroups().size(), 35u);
  std::set<std::string> names;
  for (const Shortcut& group : foldedGroups()) {
    EXPECT_EQ(group.keys.size(), 2u) << group.name;
    EXPECT_EQ(group.keys.front(), 'Z') << group.name;
    EXPECT_TRUE(isCapitalLetter(group.keys.back())) << group.name;
    EXPECT_EQ(group.occurrence, 1) << group.name;
    EXPECT_FALSE(group.role.has_value()) << group.name;
    EXPECT_FALSE(group.menu.has_value()) << group.name;
    EXPECT_TRUE(names.insert(group.name).second) << "repeated group " << group.name;
  }
  EXPECT_EQ(foldedGroups()[0], command("ZL", "Clipboard"));
  EXPECT_EQ(foldedGroups()[18], command("ZS", "Sort & Filter"));
  EXPECT_EQ(foldedGroups()[34], command("ZU", "Structures"));
}

// Ten keys are shared by 26 groups and 9 keys are used once, so the 35 groups use 19 distinct
// keys.
TEST(FoldedGroups, RepeatKeysAcrossTabs) {
  std::map<std::string, int> uses;
  for (const Shortcut& group : foldedGroups()) {
    ++uses[group.keys];
  }
  std::map<std::string, int> repeated;
  for (const auto& [keys, count] : uses) {
    if (count > 1) {
      repeated[keys] = count;
    }
  }
  EXPECT_EQ(repeated, (std::map<std::string, int>{{"ZS", 4},
                                                  {"ZL", 3},
                                                  {"ZC", 3},
                                                  {"ZA", 3},
                                                  {"ZH", 3},
                                                  {"ZF", 2},
                                                  {"ZN", 2},
                                                  {"ZT", 2},
                                                  {"ZI", 2},
                                                  {"ZO", 2}}));
  EXPECT_EQ(uses.size(), 19u);
}

}  // namespace
}  // namespace velmora
