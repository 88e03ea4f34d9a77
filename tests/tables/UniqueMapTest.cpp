#include "tables/UniqueMap.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(UniqueMap, KeepsEveryRowWhenTheKeysDiffer) {
  const auto table = uniqueMap<std::string, int>("sample", {{"b", 2}, {"a", 1}, {"c", 3}});
  EXPECT_EQ(table, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}}));
}

// A plain map literal would keep "Colour" and drop the later row without a word.
TEST(UniqueMapDeathTest, StopsOnARepeatedKeyNamingTheTableAndTheKey) {
  EXPECT_DEATH((uniqueMap<std::string, std::string>(
                   "britishNames", {{"Color", "Colour"}, {"Center", "Centre"}, {"Color", "Hue"}})),
               "precondition broken: repeated key \"Color\" in britishNames");
  EXPECT_DEATH((uniqueMap<char, std::string>("menuLetters", {{'F', "File"}, {'F', "Format"}})),
               "precondition broken: repeated key \"F\" in menuLetters");
}

}  // namespace
}  // namespace velmora
