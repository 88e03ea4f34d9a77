/*
 * Checks the dialog shortcut table that dialogs() returns, a map from dialog title to its list of
 * Shortcut entries. The tests pin the number of titles and entries and the one-character form of
 * every key. They also pin which keys repeat inside a dialog, sample names at fixed positions and
 * each dialog's size. entriesOf and repeatedKeys are the shared helpers, and entriesOf looks
 * titles up with at(), so a misspelt title fails the test.
 */
#include "tables/DialogLetters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The size check comes first, so the compare offset cannot wrap below zero; "ab" against "..." is
// simply false.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const std::vector<Shortcut>& entriesOf(const std::string& title) {
  return dialogs().at(title);
}

// Key to how many entries of one dialog carry it, for the keys that occur more than once.
std::map<std::string, int> repeatedKeys(const std::string& title) {
  std::map<std::string, int> counts;
  for (const Shortcut& entry : entriesOf(title)) {
    ++counts[entry.keys];
  }
  // Drops keys seen once, so an empty result means every key in that dialog is distinct.
  std::erase_if(counts, [](const auto& pair) { return pair.second < 2; });
  return counts;
}

// Labels are names ending in ":" and ellipses names ending in "..."; each is counted over all 182
// entries of the 26 dialogs.
TEST(Dialogs, CountTwentySixTitlesAndOneHundredAndEightyTwoEntries) {
  std::size_t entries = 0;
  int labels = 0;
  int ellipses = 0;
  for (const auto& [title, list] : dialogs()) {
    entries += list.size();
    for (const Shortcut& entry : list) {
      labels += endsWith(entry.name, ":") ? 1 : 0;
      ellipses += endsWith(entry.name, "...") ? 1 : 0;
    }
  }
  EXPECT_EQ(dialogs().size(), 26u);
  EXPECT_EQ(entries, 182u);
  EXPECT_EQ(labels, 52);
  EXPECT_EQ(ellipses, 4);
}

// Every key is a single capital, or a digit only in the Zoom dialog, and the entry keeps
// occurrence 1 with no role and no submenu.
TEST(Dialogs, EntriesAreOneCapitalOrADigitOfZoomWithNothingElseSet) {
  for (const auto& [title, list] : dialogs()) {
    EXPECT_FALSE(list.empty()) << title;
    for (const Shortcut& entry : list) {
      // ASSERT, not EXPECT, because front() on the next line needs a key of at least one
      // character.
      ASSERT_EQ(entry.keys.size(), 1u) << title << " " << entry.name;
      const char key = entry.keys.front();
      const bool digit = key >= '0' && key <= '9';
      EXPECT_TRUE((key >= 'A' && key <= 'Z') || (digit && title == "Zoom"))
          << title << " " << entry.name;
      EXPECT_EQ(entry.occurrence, 1) << title << " " << entry.name;
      EXPECT_FALSE(entry.role.has_value()) << title << " " << entry.name;
      EXPECT_FALSE(entry.menu.has_value()) << title << " " << entry.name;
    }
  }
}

// Each map gives a key and how many entries share it; Format Cells has four entries under C and
// three each under N, S and I.
TEST(Dialogs, RepeatKeysOnlyWhereExcelDoes) {
  EXPECT_EQ(repeatedKeys("Paste Special"),
            (std::map<std::string, int>{{"A", 2}, {"D", 2}, {"L", 2}}));
  EXPECT_EQ(repeatedKeys("Format Cells"), (std::map<std::string, int>{{"C", 4},
                                                                      {"N", 3},
                                                                      {"S", 3},
                                                                      {"I", 3},
                                                                      {"D", 2},
                                                                      {"L", 2},
                                                                      {"K", 2},
                                                                      {"E", 2},
                                                                      {"O", 2}}));
  EXPECT_EQ(repeatedKeys("Data Validation"), (std::map<std::string, int>{{"I", 2}, {"S", 2}}));
  // Every other dialog must give each of its entries a distinct key.
  for (const auto& [title, list] : dialogs()) {
    if (title != "Paste Special" && title != "Format Cells" && title != "Data Validation") {
      EXPECT_TRUE(repeatedKeys(title).empty()) << title;
    }
  }
}

// Names are compared byte for byte, so case matters: "add" and "remove" in Consolidate stay lower
// case.
TEST(Dialogs, KeepNamesExactlyAsExcelShowsThem) {
  struct Case {
    std::string title;
    std::size_t index;
    std::string keys;
    std::string name;
  };
  const std::vector<Case> cases{
      {"Paste Special", 0, "A", "All"},
      {"Paste Special", 21, "L", "Paste link:"},
      {"Paste Special", 23, "D", "Display as icon"},
      {"Go to", 2, "S", "Special..."},
      {"Format Cells", 0, "C", "Category:"},
      {"Format Cells", 32, "I", "Hidden"},
      {"Consolidate", 4, "A", "add"},
      {"Consolidate", 5, "D", "remove"},
      {"Sort", 3, "H", "My list has headers"},
      {"Remove Duplicates", 0, "M", "My list has headers"},
      {"Zoom", 0, "0", "200%"},
      {"Zoom", 1, "1", "100%"},
      {"Zoom", 2, "7", "75%"},
      {"Zoom", 3, "5", "50%"},
      {"Zoom", 4, "2", "25%"},
      {"Zoom", 6, "C", "Custom:"},
      {"Arrange Windows", 4, "W", "Windows of active workbook"},
  };
  for (const Case& expected : cases) {
    const auto& list = entriesOf(expected.title);
    // Checking the index first keeps a shorter list from being read past its end.
    ASSERT_LT(expected.index, list.size()) << expected.title;
    EXPECT_EQ(list[expected.index].keys, expected.keys) << expected.title << " " << expected.index;
    EXPECT_EQ(list[expected.index].name, expected.name) << expected.title << " " << expected.index;
  }
}

// Comparing whole maps also fails on an extra or missing title; these sizes sum to the 182 entries
// counted above.
TEST(Dialogs, ListHowManyEntriesEachDialogHas) {
  const std::map<std::string, std::size_t> sizes{
      {"Paste Special", 24},
      {"Go to", 3},
      {"Go to Special", 22},
      {"Insert", 4},
      {"Delete", 4},
      {"Format Cells", 33},
      {"Series", 13},
      {"Sort", 4},
      {"Remove Duplicates", 1},
      {"Create Table", 2},
      {"Create Pivot Table", 6},
      {"Row Height", 1},
      {"Column Width", 1},
      {"Standard Width", 1},
      {"Advanced Filter", 6},
      {"Data Validation", 12},
      {"Consolidate", 9},
      {"Subtotal", 7},
      {"Group", 2},
      {"Ungroup", 2},
      {"Create Names", 4},
      {"Move or Copy", 3},
      {"Fill Across Sheets", 3},
      {"Zoom", 7},
      {"Goal Seek", 3},
      {"Arrange Windows", 5},
  };
  std::map<std::string, std::size_t> actual;
  for (const auto& [title, list] : dialogs()) {
    actual[title] = list.size();
  }
  EXPECT_EQ(actual, sizes);
}

}  // namespace
}  // namespace velmora
