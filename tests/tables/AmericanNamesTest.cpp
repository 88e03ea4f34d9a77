/*
 * Checks the American-to-British name table that britishNames() returns as a map keyed by American
 * spelling. The tests pin its size, sample renames and exact-key lookup. They also check that no
 * British value is itself a key and which values several keys share. Each test reads the same
 * table independently, so no order of tests matters.
 */
#include "tables/AmericanNames.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(BritishNames, HoldsOneHundredAndThirtyPairs) {
  EXPECT_EQ(britishNames().size(), 130u);
}

struct Rename {
  std::string american;
  std::string british;
};

TEST(BritishNames, TurnsAmericanNamesIntoTheTablesNames) {
  const std::vector<Rename> cases{
      {"Color", "Colour"},
      {"Center", "Centre"},
      {"Customize", "Customise"},
      {"Merge & Center", "Merge & Centre"},
      {"Hyperlink", "Link"},
      {"Movie from File...", "Video from File..."},
      {"Online Movie...", "Online Film..."},
      {"Show error alert after invalid data is entered",
       "Show error alert after invalid data has been entered"},
      {"Fields, Items, & Sets", "Fields, Items & Sets"},
      {"Picture from File ...", "Picture from File..."},
      {"Audio from File...", "Audio from File ..."},
      {"Rotate Right 90°", "Rotate Right by 90°"},
      {"PivotTable Analyze", "Pivot Table Analyse"},
      {"3-D Rotation", "3D Rotation"},
      {"Video from Web Site...", "Video from Website..."},
  };
  // ASSERT stops this case at the first missing key, so found is never dereferenced at end().
  for (const Rename& rename : cases) {
    const auto found = britishNames().find(rename.american);
    ASSERT_NE(found, britishNames().end()) << rename.american;
    EXPECT_EQ(found->second, rename.british) << rename.american;
  }
}

// The lookup is exact: a name that is not a key, British names included, is used unchanged.
TEST(BritishNames, KnowsNoNameButTheExactAmericanSpelling) {
  // Includes a British value, a lower-case spelling and one with a trailing space, each of which
  // must miss.
  for (const std::string name :
       {"Picture from File...", "Paste", "Align to Bottom", "color", "Color ", "Go to..."}) {
    EXPECT_FALSE(britishNames().contains(name)) << name;
  }
}

// A table name that were also a key would be rewritten before it could ever be matched.
TEST(BritishNames, LeavesEveryTableNameAsItIs) {
  for (const auto& [american, british] : britishNames()) {
    EXPECT_FALSE(britishNames().contains(british)) << american << " gives " << british;
  }
}

// Inverts the table into value-to-keys sets, then keeps only values reached from more than one
// key; just the three alignment values may remain, each reached from two American spellings.
TEST(BritishNames, SharesValuesOnlyBetweenTheTwoSpellingsOfEachAlignment) {
  std::map<std::string, std::set<std::string>> americanFor;
  for (const auto& [american, british] : britishNames()) {
    americanFor[british].insert(american);
  }
  std::map<std::string, std::set<std::string>> shared;
  for (const auto& [british, americans] : americanFor) {
    if (americans.size() > 1) {
      shared[british] = americans;
    }
  }
  EXPECT_EQ(shared, (std::map<std::string, std::set<std::string>>{
                        {"Align to Bottom", {"Align Bottom", "Bottom Align"}},
                        {"Align to Middle", {"Align Middle", "Middle Align"}},
                        {"Align to Top", {"Align Top", "Top Align"}},
                    }));
  // 130 keys, less one extra key for each of the three shared values, gives 127 distinct British
  // names.
  EXPECT_EQ(americanFor.size(), 127u);
}

}  // namespace
}  // namespace velmora
