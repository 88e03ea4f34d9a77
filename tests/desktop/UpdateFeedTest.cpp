/*
 * Tests the reading of an RSS update feed whose fields sit in their own XML namespace. feedOf
 * wraps item markup in a feed document. parseUpdateFeed gives the installable items, and
 * readUpdateFeed also tells whether the text was a feed at all and which items it left out, with
 * their fault. describe and shownInASentence turn outside text into a message that is safe to show
 * on one line. parseBuildVersion and newestUpdate order versions and pick the update to install.
 */
#include "desktop/UpdateFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RepeatedText.h"

namespace velmora::desktop {
namespace {

using testing::repeated;

// The default declaration binds the prefix u to the feed's namespace; other tests pass another
// binding, or none, to check that the namespace URI is followed.
std::string feedOf(
    const std::string& items,
    const std::string& declaration = "xmlns:u=\"https://velmora.example/xml/update-feed\"") {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\" " + declaration + "><channel>" + items +
         "</channel></rss>";
}

// Every field is valid. The version's surrounding spaces are expected to be trimmed, because the
// test below expects "120" from " 120 ".
const std::string fullItem =
    "<item><u:version> 120 </u:version><u:displayVersion>1.2</u:displayVersion>"
    "<u:minimumSystemVersion>13.0</u:minimumSystemVersion>"
    "<enclosure url=\"https://example.org/v/1.2.zip\" length=\"4096\" type=\"application/zip\" "
    "u:signature=\"c2lnbmF0dXJl\"/></item>";

// The expected fields are in order: version, display version, minimum system version, then the
// enclosure's URL, length and signature. The enclosure's type attribute has no field.
TEST(UpdateFeedTest, ReadsEveryFieldOfAnItem) {
  const auto items = parseUpdateFeed(feedOf(fullItem));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0],
            (UpdateFeedItem{
                "120", "1.2", "13.0", {"https://example.org/v/1.2.zip", 4096, "c2lnbmF0dXJl"}}));
}

// A missing enclosure reports notHttps, so a missing URL and a non-https one give the same fault.
// A negative length counts as no length. A signature with a prefix not bound to the feed namespace
// counts as none.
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
      {"version not a build version",
       "<item><u:version>2.x</u:version><enclosure url=\"https://e.org/a.zip\" length=\"1\" "
       "u:signature=\"s\"/></item>",
       FeedItemFault::notABuildVersion},
      {"minimum system version not one",
       "<item><u:version>2</u:version><u:minimumSystemVersion>13.x</u:minimumSystemVersion>"
       "<enclosure url=\"https://e.org/a.zip\" length=\"1\" u:signature=\"s\"/></item>",
       FeedItemFault::unreadableMinimumSystemVersion},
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
    // The faulty item comes before fullItem, so the feed still yields exactly one installable
    // item, and the faulty one must show up only in leftOut.
    EXPECT_EQ(parseUpdateFeed(feedOf(c.item + fullItem)).size(), 1u);
    const UpdateFeedReading read = readUpdateFeed(feedOf(c.item + fullItem));
    EXPECT_TRUE(read.isFeed);
    ASSERT_EQ(read.leftOut.size(), 1u);
    EXPECT_EQ(read.leftOut[0].fault, c.fault);
  }
}

// A version is outside text: the user sees it on one line, without characters that hide or
// reorder the sentence around it, and cut short when long.
TEST(UpdateFeedTest, ShowsAVersionAtFaultSafelyInItsSentence) {
  struct Case {
    const char* name;
    std::string version;
    std::string shown;
  };
  const std::string acute = "\u0301";
  // These cases keep at most 40 characters before an ellipsis, 4 combining marks on a character,
  // and 8 code points in a character of joining jamo. Invisible characters are dropped, and line
  // breaks and direction controls become U+FFFD one for one, so CR LF gives two.
  const std::string hangulChoseong = "\u1100";  // jamo that join into one character, marks or not
  const std::vector<Case> cases{
      {"invisible letters", "\u31641\u2800.\u115F2\u3164", "1.2"},
      {"variation selectors and the grapheme joiner", "1\uFE0F.\u034F2\U000E0100", "1.2"},
      {"white space left at the ends", "\u2800 1.2\u3000\u3164", "1.2"},
      {"nothing seen", "\u3164\u2800\u115F", ""},
      {"combining marks piled on a digit", "1" + repeated(acute, 500), "1" + repeated(acute, 4)},
      {"a character of many code points", repeated(hangulChoseong, 500),
       repeated(hangulChoseong, 8)},
      {"many characters of many marks", repeated("9" + repeated(acute, 20), 50),
       repeated("9" + repeated(acute, 4), 40) + "\u2026"},
      {"plain", "1..2", "1..2"},
      {"digits of another script", "\u0661\u0662\u0660", "\u0661\u0662\u0660"},
      {"line break", "99\n00\r\n1", "99\uFFFD00\uFFFD\uFFFD1"},
      {"line separator", "99\u202800", "99\uFFFD00"},
      {"right-to-left override", "1.2\u202E0.1", "1.2\uFFFD0.1"},
      {"not UTF-8",
       "\xff"
       "9\xc3",
       "\uFFFD9\uFFFD"},
      {"long", std::string(500, '9'), std::string(40, '9') + "\u2026"},
      {"long with accents",
       [] {
         std::string accented;
         for (int i = 0; i < 50; ++i) {
           accented += "e\u0301";
         }
         return accented;
       }(),
       [] {
         std::string accented;
         for (int i = 0; i < 40; ++i) {
           accented += "e\u0301";
         }
         return accented + "\u2026";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same version text is checked in both fault sentences, so the version and the minimum
    // system version are shown by the same rules.
    UpdateFeedItem item{c.version, "1.2", "", {"https://e.org/a.zip", 1, "s"}};
    EXPECT_EQ(describe({item, FeedItemFault::notABuildVersion}),
              "The list of updates names an update whose version is not a build version (" +
                  c.shown + "). Nothing was installed.");
    // The version is set back to a valid one so that only the minimum system version is at fault.
    item.version = "120";
    item.minimumSystemVersion = c.version;
    EXPECT_EQ(describe({item, FeedItemFault::unreadableMinimumSystemVersion}),
              "The list of updates names an update whose minimum system version cannot be read (" +
                  c.shown + "). Nothing was installed.");
  }
}

// What reads well as it is stays so: letters of any script, marks, spaces inside, emoji.
TEST(UpdateFeedTest, ShowsAnOutsideTextAsItReadsOnOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // White space and blank characters at the ends are trimmed, and controls and joiners inside
  // become U+FFFD. A joiner stays only between parts of an emoji sequence, and a variation
  // selector stays only after an emoji base.
  const std::vector<Case> cases{
      {"plain", "1.2", "1.2"},
      {"nothing", "", ""},
      {"only spaces", "   ", ""},
      {"spaces at the ends", "  2.0 (Build 5)  ", "2.0 (Build 5)"},
      {"wide and no-break spaces at the ends", "\u3000\u00A02.0\u2003", "2.0"},
      {"a no-break space inside", "2.0\u00A0beta", "2.0\u00A0beta"},
      {"accents composed and not", "caf\u00E9 cafe\u0301", "caf\u00E9 cafe\u0301"},
      {"other scripts",
       "\u0412\u0435\u0440\u0441\u0438\u044F 2 \u7248\u672C \u05D2\u05E8\u05E1\u05D4",
       "\u0412\u0435\u0440\u0441\u0438\u044F 2 \u7248\u672C \u05D2\u05E8\u05E1\u05D4"},
      {"an emoji", "2.0 \U0001F389", "2.0 \U0001F389"},
      {"an emoji with its skin tone", "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD"},
      {"a flag", "\U0001F1EB\U0001F1F7", "\U0001F1EB\U0001F1F7"},
      {"a tab inside", "2.0\t5", "2.0\uFFFD5"},
      {"a joiner between letters", "a\u200Db", "a\uFFFDb"},
      {"a joiner after an emoji at the end", "\U0001F469\u200D", "\U0001F469\uFFFD"},
      {"a joiner between an emoji and a letter", "\U0001F469\u200Dx", "\U0001F469\uFFFDx"},
      {"an emoji variation selector on nothing", "\uFE0F1.2", "1.2"},
      {"an emoji variation selector on a digit", "1\uFE0F.2", "1.2"},
      {"text on its own line", "\n      2.0\n    ", "2.0"},
      {"tabs at the ends", "\t2.0 (Build 5)\t", "2.0 (Build 5)"},
      {"CR LF at the ends", "\r\n2.0\r\n", "2.0"},
      {"next lines at the ends", "\u00852.0\u0085", "2.0"},
      {"line and paragraph separators at the ends", "\u2028 2.0 \u2029", "2.0"},
      {"white space behind what draws nothing", "\u2800\t2.0\u3164\n", "2.0"},
      {"a line break inside", "2.0\r\n5", "2.0\uFFFD\uFFFD5"},
      {"an emoji ZWJ sequence", "2.0 \U0001F469\u200D\U0001F4BB", "2.0 \U0001F469\u200D\U0001F4BB"},
      {"a flag of a ZWJ sequence", "\U0001F3F3\uFE0F\u200D\U0001F308",
       "\U0001F3F3\uFE0F\u200D\U0001F308"},
      {"an emoji presentation", "\u2764\uFE0F", "\u2764\uFE0F"},
      {"a keycap", "#\uFE0F\u20E3", "#\uFE0F\u20E3"},
      {"a family of seven code points",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},
      {"a couple with skin tones, eight code points",
       "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3FC",
       "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3FC"},
      // Past 8 code points the sequence ends before its last joiner within them.
      {"a kiss with skin tones, ten code points",
       "\U0001F9D1\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F9D1\U0001F3FC",
       "\U0001F9D1\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B"},
      {"many emoji ZWJ sequences", repeated("\U0001F469\u200D\U0001F4BB", 50),
       repeated("\U0001F469\u200D\U0001F4BB", 40) + "\u2026"},
      {"a second emoji variation selector", "\u2764\uFE0F\uFE0F", "\u2764\uFE0F"},
      {"an emoji variation selector after what draws nothing", "\U0001F3F3\u3164\uFE0F",
       "\U0001F3F3"},
      {"a joiner between a letter and an emoji", "a\u200D\U0001F4BB", "a\uFFFD\U0001F4BB"},
      {"a joiner behind a hidden character", "\U0001F469\u200C\u200D\U0001F4BB",
       "\U0001F469\uFFFD\uFFFD\U0001F4BB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownInASentence(c.text), c.shown) << c.name;
  }
}

TEST(UpdateFeedTest, FollowsTheNamespaceNotThePrefix) {
  std::string other = fullItem;
  // Each "u:" becomes "feed:", and the search goes on from the replacement, which holds no "u:",
  // so every prefix is renamed once. The item is still found under the new prefix, while the old
  // prefix bound to another URI, or left unbound, yields nothing.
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
  // Empty, cut-off, non-XML and non-RSS text, and a document declaring its own entity, are all
  // rejected as feeds. The loop variable copies each literal into a std::string.
  for (const std::string text : {"", "<rss", "not xml at all", "<html><body/></html>",
                                 "<!DOCTYPE rss [<!ENTITY x \"y\">]><rss>&x;</rss>"}) {
    EXPECT_TRUE(parseUpdateFeed(text).empty()) << text;
    EXPECT_FALSE(readUpdateFeed(text).isFeed) << text;
  }
}

TEST(UpdateFeedTest, OrdersBuildVersionsByTheirNumbers) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const std::vector<Case> cases{
      {"1.10", "1.9", std::strong_ordering::greater},
      {"1.2", "1.2.0", std::strong_ordering::equal},
      {"2", "10", std::strong_ordering::less},
      {"1.2.1", "1.2", std::strong_ordering::greater},
      {"090", "90", std::strong_ordering::equal},
      {"18446744073709551615", "18446744073709551614", std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    const auto a = parseBuildVersion(c.a);
    const auto b = parseBuildVersion(c.b);
    ASSERT_TRUE(a && b) << c.a << ", " << c.b;
    EXPECT_TRUE((*a <=> *b) == c.order) << c.a << " against " << c.b;
  }
}

// Only dot-separated runs of ASCII digits are accepted. 18446744073709551616 is one past the
// largest uint64_t value and is refused, and so is a part too large to fit.
TEST(UpdateFeedTest, RefusesWhatIsNotABuildVersion) {
  for (const char* text :
       {"", "x", "1.0b", "1.0.x", "1..2", ".1", "1.", ".", "-1", "+1", " 1", "1 ", "1,2", "0x10",
        "1e3", "\u0661", "18446744073709551616", "1.99999999999999999999"}) {
    EXPECT_EQ(parseBuildVersion(text), std::nullopt) << text;
  }
  EXPECT_EQ(parseBuildVersion("18446744073709551615")->parts,
            std::vector<std::uint64_t>{18446744073709551615u});
  EXPECT_EQ(parseBuildVersion("1.10.0")->parts, (std::vector<std::uint64_t>{1, 10, 0}));
}

// Items whose minimum system version is above the running system are skipped, and an empty minimum
// runs anywhere. At 14.5, 130 (needing 15.0) is skipped and 110 is below 120, so 120 wins; 090 is
// below the installed 100.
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
  EXPECT_EQ(newestUpdate(items, "x", "14.5")->version, "120")
      << "an installed version that is not a build version is below every one";
}

// Items whose version is not a build version, overflows, or whose minimum system version cannot be
// read are skipped, which leaves only 110 above the installed 100.
TEST(UpdateFeedTest, LeavesOutItemsWhoseVersionsAreNotBuildVersions) {
  auto item = [](std::string version, std::string minimum) {
    return UpdateFeedItem{version, version, minimum, {"https://e.org/a.zip", 1, "s"}};
  };
  const std::vector<UpdateFeedItem> items{item("x", ""),       item("300.x", ""),
                                          item("-400", ""),    item("99999999999999999999", ""),
                                          item("250", "14.x"), item("110", "")};
  EXPECT_EQ(newestUpdate(items, "100", "14.5")->version, "110");
}

}  // namespace
}  // namespace velmora::desktop
