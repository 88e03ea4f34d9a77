/*
 * Tests the readers that turn localisation string files into key-to-text tables and the lookup of
 * those files in bundle folders. It covers the quoted text form with its comments, escapes and
 * encodings, XML and binary property lists, and the flat readers that fill a FlatStringTable
 * directly. Throughout, readStringTable, which picks a reader from the file's content, must agree
 * with the general reader of that form. A flat reader must either produce exactly the general
 * reader's table or decline the file. FileLocalizations is then checked for finding language
 * folders, resources and the user's preferred localisations, and for walking a folder tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <plist/plist.h>

#include <cstdlib>
#include <iterator>

#include "desktop/FileLocalizations.h"
#include "desktop/FlatPlistStrings.h"
#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"
#include "desktop/sim/ExampleBundle.h"
#include "support/BinaryPlist.h"
#include "support/NulKeyPlist.h"
#include "support/ReferenceTextStrings.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

using namespace std::string_literals;

// Writes a byte order mark, then each UTF-16 code unit as two bytes, high byte first when
// bigEndian. For example u'ü' (0x00FC) becomes 0x00 0xFC big-endian and 0xFC 0x00 little-endian.
// Characters beyond 16 bits already arrive as two surrogate units from the u"" literal, so no
// pairing is done here.
std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
  for (char16_t unit : text) {
    // The shift keeps only the high byte. The narrowing cast to char keeps the bit pattern, which
    // is all the byte string needs.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Each case is read twice. readTextStrings must accept it, and readStringTable must give the same
// table. In "octal", \101 is 65, so 'A', and \010 is 8, a backspace, leaving the trailing '2' as
// plain text.
TEST(TextStrings, ReadsEveryFormOfPairAndEscape) {
  struct Case {
    std::string name;
    std::string text;
    StringTable expected;
  };
  const std::vector<Case> cases{
      {"plain pairs", "\"a\" = \"Fett\";\n\"b\"=\"Kursiv\";", {{"a", "Fett"}, {"b", "Kursiv"}}},
      {"braces", "{ \"a\" = \"Fett\"; }", {{"a", "Fett"}}},
      {"unquoted", "key_1 = value.2-x/y:z$;", {{"key_1", "value.2-x/y:z$"}}},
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
  // The case name is streamed into every assertion so a failure points at the case rather than at
  // the loop.
  for (const Case& c : cases) {
    const auto read = readTextStrings(c.text);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(*read, c.expected) << c.name;
    EXPECT_EQ(readStringTable(c.text), c.expected) << c.name;
  }
}

// A single error anywhere yields nullopt, not the pairs read before it: "missing semicolon" has a
// complete first pair yet gives nothing. In "odd UTF-16", three bytes follow the two-byte mark, an
// odd count that cannot end on a whole code unit.
TEST(TextStrings, ReadsNothingOfAFileItCannotReadWhole) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"missing semicolon", "\"a\" = \"1\"; \"b\" = \"2\""},
      {"missing value", "\"a\" = ;"},
      {"unterminated string", "\"a\" = \"1\"; \"b\" = \"2"},
      {"unclosed brace", "{ \"a\" = \"1\";"},
      {"text after the closing brace", "{ \"a\" = \"1\"; } }"},
      {"backslash at end", "\"a\" = \"\\"},
      {"invalid UTF-8", "\"a\" = \"\xC3\x28\";"},
      {"odd UTF-16", "\xFF\xFE\x22\x00\x61"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(readTextStrings(text), std::nullopt) << name;
  }
}

// Values that are not strings, such as the integer under "n", are dropped without failing the
// read. The table keeps only the string values.
TEST(PropertyListStrings, ReadsXmlAndBinaryDictionariesKeepingOnlyTexts) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>a</key><string>Fett &amp; Kursiv</string>
  <key>n</key><integer>3</integer>
  <key>b</key><string>Schriftfarbe…</string>
</dict></plist>)";
  EXPECT_EQ(readStringTable(xml), (StringTable{{"a", "Fett & Kursiv"}, {"b", "Schriftfarbe…"}}));
  // A UTF-8 byte order mark before the XML declaration must not stop the property-list reader.
  EXPECT_EQ(readStringTable("\xEF\xBB\xBF" + xml),
            (StringTable{{"a", "Fett & Kursiv"}, {"b", "Schriftfarbe…"}}));

  const std::string array = R"(<?xml version="1.0"?><plist version="1.0"><array>
<string>a</string></array></plist>)";
  // A root that is not a dictionary, XML cut off mid-element, and a binary header followed by
  // garbage each give nullopt rather than an empty table.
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

// A binary file that names one object from many places, whose tree would be far larger than the
// file, is unreadable to the flat reader and to libplist's alike; sharing within the bound, as the
// platform's writer shares equal values, reads whole.
TEST(PropertyListStrings, ABinaryFileWhoseTreeWouldBeHugeIsUnreadable) {
  // Each of these four inputs must be refused both by readStringTable and by the libplist-based
  // readBinaryStrings.
  const std::string huge[] = {testing::arraysSharedOver(14, 5), testing::arraysSharedOver(14, 12),
                              testing::textNamedOver(20'000, 4'000),
                              testing::utf16TextForEveryKey(3'000, 20'000)};
  for (const std::string& bytes : huge) {
    EXPECT_FALSE(readStringTable(bytes).has_value()) << bytes.size() << " bytes";
    EXPECT_FALSE(readBinaryStrings(bytes).has_value()) << bytes.size() << " bytes";
  }
  // A smaller file built by the same helper reads whole: 1,000 keys, and the last key, k999, must
  // hold twenty é.
  const auto shared = readStringTable(testing::utf16TextForEveryKey(1'000, 20));
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(shared->size(), 1'000u);
  std::string twentyAccents;
  for (int i = 0; i < 20; ++i) {
    twentyAccents += "é";
  }
  EXPECT_EQ(shared->at("k999"), twentyAccents);
}

// String files can hold many more entries than the small property lists of a bundle or the
// settings may hold values: the general readers of both forms read them whole.
TEST(PropertyListStrings, AFileOfSixtyThousandEntriesReadsWhole) {
  // The same 60,000 keys are built as XML by string concatenation and as binary by the helper.
  // Both general readers must return every entry, with k59999 mapped to "é".
  constexpr std::uint32_t entries = 60'000;
  std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
  for (std::uint32_t i = 0; i < entries; ++i) {
    xml += "<key>k" + std::to_string(i) + "</key><string>é</string>";
  }
  xml += "</dict></plist>";
  for (const auto& table :
       {readBinaryStrings(testing::utf16TextForEveryKey(entries, 1)), readXmlStrings(xml)}) {
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), entries);
    EXPECT_EQ(table->at("k59999"), "é");
  }
}

enum class Form { text, xml, binary };

// Classifies by content, never by file extension. The "bplist00" prefix means binary, "<plist"
// anywhere means XML, and anything else is treated as the text form.
Form formOf(std::string_view bytes) {
  if (bytes.starts_with("bplist00")) {
    return Form::binary;
  }
  return bytes.find("<plist") != std::string_view::npos ? Form::xml : Form::text;
}

// What the general reader of the form gives: libplist for XML and binary, the first, plain
// reader for text.
std::optional<StringTable> generalTable(std::string_view bytes) {
  switch (formOf(bytes)) {
    case Form::binary:
      return readBinaryStrings(bytes);
    case Form::xml:
      return readXmlStrings(bytes);
    default:
      return testing::referenceTextStrings(bytes);
  }
}

// The flat reader of the form alone: absent when it leaves the file to the general reader.
std::optional<StringTable> flatTable(std::string_view bytes) {
  // The raw file is handed to the table before the form's flat reader runs. The reader's bool says
  // whether it took the file, and on false the table is discarded.
  FlatStringTable table;
  table.setBytes(bytes);
  bool taken = false;
  switch (formOf(bytes)) {
    case Form::binary:
      taken = readFlatBinaryStrings(table);
      break;
    case Form::xml:
      taken = readFlatXmlStrings(table);
      break;
    default:
      taken = readTextStringsInto(table);
  }
  return taken ? std::optional(toStringTable(table)) : std::nullopt;
}

// Every string file of the example bundles, in every form Office writes, is read by the flat
// readers themselves, into the table the general readers give.
TEST(FlatStrings, ReadEveryExampleFileAsTheGeneralReadersDo) {
  // Writes the example bundles of the three apps into a temporary folder and checks every .strings
  // file four ways: the general reader must succeed, the flat reader must match it,
  // readStringTable must match it, and reading from disk through FileLocalizations must match it
  // too. Since the general result is never empty, a flat reader that declines fails the
  // comparison.
  testing::TemporaryFolder folder;
  std::map<Form, int> taken;
  for (OfficeApp app : {OfficeApp::excel, OfficeApp::word, OfficeApp::powerPoint}) {
    const auto bundle = writeExampleBundle(app, folder.path() / std::string(appName(app)));
    for (const auto& item : std::filesystem::recursive_directory_iterator(bundle)) {
      if (item.path().extension() != ".strings") {
        continue;
      }
      std::ifstream in(item.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const auto general = generalTable(bytes);
      ASSERT_TRUE(general) << item.path();
      EXPECT_EQ(flatTable(bytes), general) << item.path();
      EXPECT_EQ(readStringTable(bytes), general) << item.path();
      FileLocalizations localizations;
      FlatStringTable table;
      ASSERT_TRUE(localizations.readStrings(item.path(), table)) << item.path();
      EXPECT_EQ(toStringTable(table), *general) << item.path();
      // Counting files per form lets the final checks prove each of the three forms actually
      // occurred, so the test cannot pass on text files alone.
      ++taken[formOf(bytes)];
    }
  }
  EXPECT_GT(taken[Form::text], 0);
  EXPECT_GT(taken[Form::xml], 0);
  EXPECT_GT(taken[Form::binary], 0);
}

// Serialises the tree with plist_to_bin, copies the buffer into a std::string, then releases both
// the buffer and the tree. The root is therefore consumed, and callers pass freshly built trees
// only.
std::string binaryOf(plist_t root) {
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string out(bytes, length);
  std::free(bytes);
  plist_free(root);
  return out;
}

// Builds a new dictionary from the pairs in order. The returned tree is released by binaryOf
// together with every value placed into it.
plist_t dictionaryOf(const std::vector<std::pair<std::string, plist_t>>& items) {
  plist_t dictionary = plist_new_dict();
  for (const auto& [key, value] : items) {
    plist_dict_set_item(dictionary, key.c_str(), value);
  }
  return dictionary;
}

// Files of other shapes are left to libplist, and so read as before: the flat readers take only
// what they read exactly as it does.
TEST(FlatStrings, LeaveOtherShapesToTheGeneralReader) {
  // Whatever the flat column says, readStringTable must equal the libplist reader for each case.
  // When the flat reader does take a file, its table must equal that reader's table exactly.
  const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
  const std::string tail = "</dict></plist>";
  struct Case {
    std::string name;
    std::string bytes;
    bool flat;  // whether the flat reader takes it
  };
  const std::vector<Case> cases{
      {"entities", head + "<key>a&lt;</key><string>&amp;&gt;&quot;&apos;</string>" + tail, true},
      {"equal keys", head + "<key>a</key><string>1</string><key>a</key><string>2</string>" + tail,
       true},
      {"empty dictionary", head + tail, true},
      {"empty dictionary element", "<plist version=\"1.0\">\n<dict/>\n</plist>\n", true},
      {"white space in texts", head + "<key> a </key>\n<string>\r\n x\t</string>" + tail, true},
      {"a mark and a comment", "\xEF\xBB\xBF<!-- c --><plist><dict></dict></plist>", true},
      {"numeric entity", head + "<key>a</key><string>&#65;&#x42;</string>" + tail, false},
      {"unknown entity", head + "<key>a</key><string>&ampx;</string>" + tail, false},
      {"CDATA", head + "<key>a</key><string><![CDATA[<b>]]></string>" + tail, false},
      {"comment in a text", head + "<key>a</key><string>x<!-- y -->z</string>" + tail, false},
      {"integer value",
       head + "<key>a</key><integer>1</integer><key>b</key><string>2</string>" + tail, false},
      {"empty string element", head + "<key>a</key><string/>" + tail, false},
      {"equal keys, the last no text",
       head + "<key>a</key><string>1</string><key>a</key><integer>2</integer>" + tail, false},
      {"nested dictionary", head + "<key>a</key><dict><key>b</key><string>c</string></dict>" + tail,
       false},
      {"trailing text", head + tail + "x", false},
      {"array", "<plist><array><string>a</string></array></plist>", false},
      {"binary texts",
       binaryOf(dictionaryOf({{"a", plist_new_string("Fett")}, {"b", plist_new_string("Für")}})),
       true},
      {"binary with an integer",
       binaryOf(dictionaryOf({{"a", plist_new_string("x")}, {"n", plist_new_uint(3)}})), false},
      {"binary with a nested dictionary",
       binaryOf(dictionaryOf({{"a", dictionaryOf({{"b", plist_new_string("c")}})}})), false},
      {"binary emoji", binaryOf(dictionaryOf({{"a", plist_new_string("\xF0\x9F\x98\x80")}})),
       false},
      {"binary with a NUL in a key", testing::nulKeyPlist(), false},
      {"binary cut short", binaryOf(dictionaryOf({{"a", plist_new_string("x")}})).substr(0, 20),
       false},
  };
  for (const Case& c : cases) {
    // Every case here is XML or binary, so the libplist reader is chosen by form alone and the
    // text reader is never used.
    const auto general =
        formOf(c.bytes) == Form::binary ? readBinaryStrings(c.bytes) : readXmlStrings(c.bytes);
    EXPECT_EQ(readStringTable(c.bytes), general) << c.name;
    const auto flat = flatTable(c.bytes);
    EXPECT_EQ(flat.has_value(), c.flat) << c.name;
    if (flat) {
      EXPECT_EQ(flat, general) << c.name;
    }
  }
}

// Two rounds check that clear leaves the table empty and reusable. The 3,000 distinct keys give
// size 3000 even after "k7" is set a second time.
TEST(FlatStringTable, KeepsTheLastValueOfAKeyAndIsReusedAfterClearing) {
  FlatStringTable table;
  for (int round = 0; round < 2; ++round) {
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("k0"), std::nullopt);
    for (int i = 0; i < 3000; ++i) {  // enough to grow the index and fill several blocks
      const std::string key = "k" + std::to_string(i);
      // Each value is forty copies of one letter chosen by i % 26. For k2999, 2999 % 26 is 9, so
      // the value is forty 'j'.
      table.set(table.keep(key), table.keep(std::string(40, 'a' + static_cast<char>(i % 26))));
    }
    // Setting an existing key replaces its value but keeps its place: entries()[7] still belongs
    // to k7 and now holds "seven".
    table.set("k7", "seven");
    ASSERT_EQ(table.size(), 3000U);
    EXPECT_EQ(table.find("k7"), "seven");
    EXPECT_EQ(table.find("k2999"), std::string(40, 'a' + 2999 % 26));
    EXPECT_EQ(table.find("k3000"), std::nullopt);
    EXPECT_EQ(table.entries()[0].key, "k0");
    EXPECT_EQ(table.entries()[7].value, "seven");
  }
}

// Six language folders exist, but only de holds tbbtn.strings. The lookup for fr therefore gives
// nullopt even though fr.lproj exists.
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
  // A failed read must still empty the table, so the leftover pair is gone afterwards. Passing a
  // folder instead of a file must also fail.
  FlatStringTable table;
  table.set("left", "over");
  EXPECT_FALSE(localizations.readStrings(framework / "absent.strings", table));
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(localizations.readStrings(framework / "Resources", table));

  // Each preferred language is matched against the six folders. A region falls back to the closest
  // folder: en-AU to en_GB, pt-BR to pt_PT and de-CH to de. ja-JP matches nothing and gives an
  // empty list.
  const std::vector<std::pair<std::string, std::vector<std::string>>> choices{
      {"de-CH", {"de"}},    {"de", {"de"}},    {"en-US", {"en"}},    {"en-GB", {"en_GB"}},
      {"en-AU", {"en_GB"}}, {"nl-BE", {"nl"}}, {"pt-BR", {"pt_PT"}}, {"ja-JP", {}},
  };
  for (const auto& [language, expected] : choices) {
    EXPECT_EQ(localizations.preferredLocalizations(all, {language}), expected) << language;
  }
  // The languages given to the constructor come back unchanged and in their original order.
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
  // The callback sees every item, with a flag for folders. Returning false for "skip" keeps the
  // walk out of it, so "skip" itself is reported but "deep" and its file are not.
  EXPECT_TRUE(localizations.walk(folder.path(), [&](const auto& item, bool isFolder) {
    seen.push_back(std::filesystem::relative(item, folder.path()).string() + (isFolder ? "/" : ""));
    return item.filename() != "skip";
  }));
  // The callback order is not relied on, so the seen list is sorted before comparing.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a/", "a/skip/", "b/", "b/file"}));
  // Walking a root that does not exist reports failure rather than an empty walk.
  EXPECT_FALSE(
      localizations.walk(folder.path() / "absent", [](const auto&, bool) { return true; }));
}

}  // namespace
}  // namespace velmora::desktop
