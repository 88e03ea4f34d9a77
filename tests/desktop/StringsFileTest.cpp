#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop/FileLocalizations.h"
#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"
#include "support/NulKeyPlist.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

using namespace std::string_literals;

std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(TextStrings, ReadsEveryFormOfPairAndEscape) {
  struct Case {
    std::string name;
    std::string text;
    StringTable expected;
  };
  const std::vector<Case> cases{
      {"plain pairs", "\"a\" = \"Fett\";\n\"b\"=\"Kursiv\";", {{"a", "Fett"}, {"b", "Kursiv"}}},
      {"braces", "{ \"a\" = \"Fett\"; }", {{"a", "Fett"}}},
      {"unquoted", "key_1 = value.2-x/y:z$+;", {{"key_1", "value.2-x/y:z$+"}}},
      {"comments",
       "/* header\n \"x\" = \"no\"; */\n// \"y\" = \"no\";\n\"a\" = /* in */ \"b\"; // end",
       {{"a", "b"}}},
      {"escapes", R"("a" = "1\n2\t3\"4\\5";)", {{"a", "1\n2\t3\"4\\5"}}},
      {"unicode escape", R"("a" = "\U00e9\U2026";)", {{"a", "é…"}}},
      {"surrogate pair", R"("a" = "\Ud83d\Ude00";)", {{"a", "😀"}}},
      {"octal", R"("a" = "\101\0102";)", {{"a", "A\b2"}}},
      {"last of equal keys wins", "\"a\" = \"1\"; \"a\" = \"2\";", {{"a", "2"}}},
      {"raw line break and UTF-8", "\"a\" = \"Schrift\nFarbe ü\";", {{"a", "Schrift\nFarbe ü"}}},
      {"UTF-8 mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
      {"empty file", "", {}},
      {"only a comment", "/* nothing */", {}},
      {"empty braces", "{}", {}},
      {"UTF-16 little-endian", utf16(u"\"a\" = \"F\u00fcr\";", false), {{"a", "Für"}}},
      {"UTF-16 big-endian", utf16(u"\"a\" = \"F\u00fcr \U0001F600\";", true), {{"a", "Für 😀"}}},
  };
  for (const Case& c : cases) {
    const auto read = readTextStrings(c.text);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(*read, c.expected) << c.name;
    EXPECT_EQ(readStringTable(c.text), c.expected) << c.name;
  }
}

TEST(TextStrings, ReadsNothingOfAFileItCannotReadWhole) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"missing semicolon", "\"a\" = \"1\"; \"b\" = \"2\""},
      {"missing value", "\"a\" = ;"},
      {"key alone", "\"a\";"},
      {"unterminated string", "\"a\" = \"1\"; \"b\" = \"2"},
      {"unterminated comment", "\"a\" = \"1\"; /* never closed"},
      {"unclosed brace", "{ \"a\" = \"1\";"},
      {"stray closing brace", "\"a\" = \"1\"; }"},
      {"trailing text", "\"a\" = \"1\"; ="},
      {"nested dictionary", "\"a\" = { \"b\" = \"c\"; };"},
      {"short unicode escape", R"("a" = "\U00e";)"},
      {"lone high surrogate", R"("a" = "\Ud83d";)"},
      {"lone low surrogate", R"("a" = "\Ude00";)"},
      {"backslash at end", "\"a\" = \"\\"},
      {"invalid UTF-8", "\"a\" = \"\xC3\x28\";"},
      {"odd UTF-16", "\xFF\xFE\x22\x00\x61"},
      {"UTF-16 lone surrogate", utf16(u"\"a\" = \"\xD800\";", false)},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(readTextStrings(text), std::nullopt) << name;
  }
}

TEST(PropertyListStrings, ReadsXmlAndBinaryDictionariesKeepingOnlyTexts) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>a</key><string>Fett &amp; Kursiv</string>
  <key>n</key><integer>3</integer>
  <key>b</key><string>Schriftfarbe…</string>
</dict></plist>)";
  EXPECT_EQ(readStringTable(xml), (StringTable{{"a", "Fett & Kursiv"}, {"b", "Schriftfarbe…"}}));
  EXPECT_EQ(readStringTable("\xEF\xBB\xBF" + xml),
            (StringTable{{"a", "Fett & Kursiv"}, {"b", "Schriftfarbe…"}}));

  const std::string array = R"(<?xml version="1.0"?><plist version="1.0"><array>
<string>a</string></array></plist>)";
  EXPECT_EQ(readStringTable(array), std::nullopt);
  EXPECT_EQ(readStringTable("<plist><dict><key>a</key>"), std::nullopt);
  EXPECT_EQ(readStringTable("bplist00 broken"), std::nullopt);
}

// A binary list whose one dictionary key holds a NUL character: libplist stops the process when
// it walks such a dictionary, so the file must not reach it.
TEST(PropertyListStrings, ABinaryDictionaryWithANulInAKeyIsUnreadable) {
  const std::string bytes = testing::nulKeyPlist();
  EXPECT_EQ(readStringTable(bytes), std::nullopt);
}

TEST(FileLocalizations, FindsLocalisationsResourcesAndTheUsersChoice) {
  testing::TemporaryFolder folder;
  const auto framework = folder.path() / "mso40ui.framework";
  for (const char* language : {"de", "en", "en_GB", "fr", "nl", "pt_PT"}) {
    std::filesystem::create_directories(framework / "Resources" /
                                        (std::string(language) + ".lproj"));
  }
  std::ofstream(framework / "Resources/de.lproj/tbbtn.strings") << "\"a\" = \"Start\";";
  FileLocalizations localizations({"de-CH", "en-GB"});

  const std::vector<std::string> all{"de", "en", "en_GB", "fr", "nl", "pt_PT"};
  EXPECT_EQ(localizations.localizations(framework), all);
  EXPECT_TRUE(localizations.localizations(folder.path() / "absent").empty());
  EXPECT_EQ(localizations.resource(framework, "tbbtn", "strings", "de"),
            framework / "Resources/de.lproj/tbbtn.strings");
  EXPECT_EQ(localizations.resource(framework, "tbbtn", "strings", "fr"), std::nullopt);
  EXPECT_EQ(localizations.stringTable(framework / "Resources/de.lproj/tbbtn.strings"),
            (StringTable{{"a", "Start"}}));
  EXPECT_EQ(localizations.stringTable(framework / "absent.strings"), std::nullopt);

  const std::vector<std::pair<std::string, std::vector<std::string>>> choices{
      {"de-CH", {"de"}},    {"de", {"de"}},    {"en-US", {"en"}},    {"en-GB", {"en_GB"}},
      {"en-AU", {"en_GB"}}, {"nl-BE", {"nl"}}, {"pt-BR", {"pt_PT"}}, {"ja-JP", {}},
  };
  for (const auto& [language, expected] : choices) {
    EXPECT_EQ(localizations.preferredLocalizations(all, {language}), expected) << language;
  }
  EXPECT_EQ(localizations.preferredLanguages(), (std::vector<std::string>{"de-CH", "en-GB"}));
}

TEST(FileLocalizations, WalksEveryItemAndSkipsFoldersItIsToldTo) {
  testing::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "a/skip/deep");
  std::filesystem::create_directories(folder.path() / "b");
  std::ofstream(folder.path() / "a/skip/deep/file") << "x";
  std::ofstream(folder.path() / "b/file") << "x";
  FileLocalizations localizations;
  std::vector<std::string> seen;
  EXPECT_TRUE(localizations.walk(folder.path(), [&](const auto& item, bool isFolder) {
    seen.push_back(std::filesystem::relative(item, folder.path()).string() + (isFolder ? "/" : ""));
    return item.filename() != "skip";
  }));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a/", "a/skip/", "b/", "b/file"}));
  EXPECT_FALSE(
      localizations.walk(folder.path() / "absent", [](const auto&, bool) { return true; }));
}

}  // namespace
}  // namespace velmora::desktop
