#include "engine/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Characters as the user sees them are Unicode's extended grapheme clusters: CR LF is one, LF CR
// two, and ASCII text follows the same rule as any other.
TEST(UnicodeTextTest, CountsGraphemeClustersWhateverTheScript) {
  struct Case {
    std::string text;
    std::size_t characters;
  };
  const Case cases[] = {
      {"", 0},
      {"Bold", 4},
      {"a\r\nb", 3},
      {"\r\n\r\n", 2},
      {"a\n\rb", 4},
      {"\r\r\n", 2},
      {"line\r", 5},
      {"\u00e9\r\n", 2},
      {"Cafe\u0301\r\nok", 7},
      {"\U0001F44D\U0001F3FD\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(characterCount(c.text), c.characters);
  }
}

TEST(UnicodeTextTest, LeadingCharactersNeverSplitACluster) {
  struct Case {
    std::string text;
    std::size_t count;
    std::string leading;
  };
  const Case cases[] = {
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 9, "abc"},
      {"a\r\nb", 1, "a"},
      {"a\r\nb", 2, "a\r\n"},
      {"\r\n\r\n", 1, "\r\n"},
      {"a\n\rb", 2, "a\n"},
      {"\r\r\nx", 2, "\r\r\n"},
      {"\u00e9\r\nb", 2, "\u00e9\r\n"},
      {"Cafe\u0301s", 4, "Cafe\u0301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " " + std::to_string(c.count));
    EXPECT_EQ(leadingCharacters(c.text, c.count), c.leading);
  }
}

}  // namespace
}  // namespace velmora
