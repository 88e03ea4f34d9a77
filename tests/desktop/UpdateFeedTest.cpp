#include "desktop/UpdateFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::desktop {
namespace {

std::string feedOf(
    const std::string& items,
    const std::string& declaration = "xmlns:u=\"https://velmora.example/xml/update-feed\"") {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\" " + declaration + "><channel>" + items +
         "</channel></rss>";
}

const std::string fullItem =
    "<item><u:version> 120 </u:version><u:displayVersion>1.2</u:displayVersion>"
    "<u:minimumSystemVersion>13.0</u:minimumSystemVersion>"
    "<enclosure url=\"https://example.org/v/1.2.zip\" length=\"4096\" type=\"application/zip\" "
    "u:signature=\"c2lnbmF0dXJl\"/></item>";

TEST(UpdateFeedTest, ReadsEveryFieldOfAnItem) {
  const auto items = parseUpdateFeed(feedOf(fullItem));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0],
            (UpdateFeedItem{
                "120", "1.2", "13.0", {"https://example.org/v/1.2.zip", 4096, "c2lnbmF0dXJl"}}));
}

TEST(UpdateFeedTest, LeavesOutItemsThatCannotBeInstalled) {
  struct Case {
    const char* name;
    std::string item;
    FeedItemFault fault;
  };
  const std::vector<Case> cases{
      {"no version",
       "<item><enclosure url=\"https://e.org/a.zip\" length=\"1\" u:signature=\"s\"/></item>",
       FeedItemFault::noVersion},
      {"no enclosure", "<item><u:version>2</u:version></item>", FeedItemFault::notHttps},
      {"plain http",
       "<item><u:version>2</u:version><enclosure url=\"http://e.org/a.zip\" length=\"1\" "
       "u:signature=\"s\"/></item>",
       FeedItemFault::notHttps},
      {"no length",
       "<item><u:version>2</u:version><enclosure url=\"https://e.org/a.zip\" "
       "u:signature=\"s\"/></item>",
       FeedItemFault::noLength},
      {"length not a number",
       "<item><u:version>2</u:version><enclosure url=\"https://e.org/a.zip\" length=\"-1\" "
       "u:signature=\"s\"/></item>",
       FeedItemFault::noLength},
      {"no signature",
       "<item><u:version>2</u:version><enclosure url=\"https://e.org/a.zip\" "
       "length=\"1\"/></item>",
       FeedItemFault::noSignature},
      {"signature of another namespace",
       "<item><u:version>2</u:version><enclosure url=\"https://e.org/a.zip\" length=\"1\" "
       "x:signature=\"s\"/></item>",
       FeedItemFault::noSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseUpdateFeed(feedOf(c.item + fullItem)).size(), 1u);
    const UpdateFeedReading read = readUpdateFeed(feedOf(c.item + fullItem));
    EXPECT_TRUE(read.isFeed);
    ASSERT_EQ(read.leftOut.size(), 1u);
    EXPECT_EQ(read.leftOut[0].fault, c.fault);
  }
}

TEST(UpdateFeedTest, FollowsTheNamespaceNotThePrefix) {
  std::string other = fullItem;
  for (auto at = other.find("u:"); at != std::string::npos; at = other.find("u:", at)) {
    other.replace(at, 2, "feed:");
  }
  EXPECT_EQ(parseUpdateFeed(feedOf(other, "xmlns:feed=\"https://velmora.example/xml/update-feed\""))
                .size(),
            1u);
  EXPECT_TRUE(parseUpdateFeed(feedOf(fullItem, "xmlns:u=\"https://elsewhere.example/\"")).empty());
  EXPECT_TRUE(parseUpdateFeed(feedOf(fullItem, "")).empty());
}

TEST(UpdateFeedTest, GivesNothingForWhatIsNotAFeed) {
  for (const std::string text : {"", "<rss", "not xml at all", "<html><body/></html>",
                                 "<!DOCTYPE rss [<!ENTITY x \"y\">]><rss>&x;</rss>"}) {
    EXPECT_TRUE(parseUpdateFeed(text).empty()) << text;
    EXPECT_FALSE(readUpdateFeed(text).isFeed) << text;
  }
}

TEST(UpdateFeedTest, OrdersVersionsByTheirNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const std::vector<Case> cases{
      {"1.10", "1.9", 1},   {"1.2", "1.2.0", 0},
      {"2", "10", -1},      {"1.2.1", "1.2", 1},
      {"1.0", "1.0b", -1},  {"1.0a", "1.0b", -1},
      {"1.0", "1.0.x", -1}, {"99999999999999999999", "1", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " against " << c.b;
    EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " against " << c.a;
  }
}

TEST(UpdateFeedTest, ChoosesTheNewestItemThatRunsOnTheSystem) {
  auto item = [](std::string version, std::string minimum) {
    return UpdateFeedItem{version, version, minimum, {"https://e.org/a.zip", 1, "s"}};
  };
  const std::vector<UpdateFeedItem> items{item("110", "13.0"), item("130", "15.0"), item("120", ""),
                                          item("090", "")};
  EXPECT_EQ(newestUpdate(items, "100", "14.5")->version, "120");
  EXPECT_EQ(newestUpdate(items, "100", "15.1")->version, "130");
  EXPECT_EQ(newestUpdate(items, "120", "14.5"), std::nullopt) << "an equal version is no update";
  EXPECT_EQ(newestUpdate(items, "200", "15.1"), std::nullopt) << "never a downgrade";
}

}  // namespace
}  // namespace velmora::desktop
