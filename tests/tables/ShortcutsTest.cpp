/*
 * Checks the Excel tab table and the chord map. The tests cover the tab list's size, order and end
 * tabs, and that no tab has a left-of link or folded groups. They also check that the two Format
 * tabs are told apart only by their companion tab, which keys are reused, that threads reading the
 * table first get one shared vector, and the single chord.
 */
#include "tables/Shortcuts.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace velmora {
namespace {

TEST(ExcelTabs, ListsTheTwentyFourTabsInRibbonOrder) {
  const auto& all = tabs();
  ASSERT_EQ(all.size(), 24u);
  EXPECT_EQ(all.front().keys, "H");
  EXPECT_EQ(all.front().name, "Home");
  EXPECT_EQ(all.back().keys, "JE");
  EXPECT_EQ(all.back().name, "Equation");
  for (const Tab& tab : all) {
    EXPECT_FALSE(tab.leftOf.has_value()) << tab.name;
    EXPECT_TRUE(tab.groups.empty()) << tab.name;
  }
}

TEST(ExcelTabs, TellsTheTwoFormatTabsApartByTheirCompanion) {
  std::vector<std::string> besides;
  for (const Tab& tab : tabs()) {
    if (tab.beside) {
      EXPECT_EQ(tab.name, "Format");
      besides.push_back(*tab.beside);
    }
  }
  EXPECT_EQ(besides, (std::vector<std::string>{"Chart Design", "SmartArt Design"}));
}

TEST(ExcelTabs, ReusesKeysOnlyForTabsThatAreNeverShownTogether) {
  std::multiset<std::string> keys;
  for (const Tab& tab : tabs()) {
    keys.insert(tab.keys);
  }
  EXPECT_EQ(keys.count("JT"), 2u);
  EXPECT_EQ(keys.count("JD"), 2u);
  EXPECT_EQ(keys.count("JO"), 2u);
  // Twenty-four tabs with three keys used twice each leave 24 − 3 = 21 distinct keys.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 21u);
}

TEST(ExcelTabs, AreBuiltOnceWhenTwoThreadsReadThemFirst) {
  // Each thread stores the address it got, so equal addresses show that both threads read one
  // table.
  const std::vector<Tab>* seen[2] = {};
  std::thread a([&] { seen[0] = &tabs(); });
  std::thread b([&] { seen[1] = &tabs(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
}

TEST(Chords, EqualsStandsForHomeAutoSumSum) {
  EXPECT_EQ(chords(), (std::map<std::string, std::string>{{"=", "HUS"}}));
}

}  // namespace
}  // namespace velmora
