#include "desktop/MarkedXml.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/PlistBundle.h"
#include "desktop/PlistDefaults.h"
#include "desktop/PropertyListStrings.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

// An XML property list in UTF-16 or UTF-32 with its byte-order mark is read by every reader of
// property lists, whatever its declaration says: the mark decides the encoding.
struct MarkedCase {
  const char* name;
  friend void PrintTo(const MarkedCase& shown, std::ostream* out) { *out << shown.name; }
  int unitSize;  // 2 or 4
  bool bigEndian;
  const char* declared;  // the declaration's encoding
};

const MarkedCase markedCases[] = {
    {"Utf16LittleDeclaredUtf8", 2, false, "UTF-8"},   {"Utf16BigDeclaredUtf8", 2, true, "UTF-8"},
    {"Utf16LittleDeclaredUtf16", 2, false, "UTF-16"}, {"Utf16BigDeclaredUtf16", 2, true, "UTF-16"},
    {"Utf32LittleDeclaredUtf8", 4, false, "UTF-8"},   {"Utf32BigDeclaredUtf32", 4, true, "UTF-32"},
};

// The text's characters in the case's encoding, after its mark.
std::string encoded(const std::u32string& text, int unitSize, bool bigEndian) {
  std::string bytes;
  auto put = [&](std::uint32_t unit) {
    for (int i = 0; i < unitSize; ++i) {
      const int shift = bigEndian ? (unitSize - 1 - i) * 8 : i * 8;
      bytes += static_cast<char>(unit >> shift & 0xFF);
    }
  };
  put(0xFEFF);
  for (char32_t c : text) {
    if (unitSize == 2 && c > 0xFFFF) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return bytes;
}

std::u32string listDeclaring(const char* encoding) {
  std::u32string list = U"<?xml version=\"1.0\" encoding=\"";
  for (const char* c = encoding; *c; ++c) {
    list += static_cast<char32_t>(*c);
  }
  return list +
         U"\"?>\n<plist version=\"1.0\"><dict><key>a</key><string>Grüße 😀</string>"
         U"</dict></plist>\n";
}

class MarkedXmlReaders : public ::testing::TestWithParam<MarkedCase> {
 protected:
  std::string bytes() const {
    return encoded(listDeclaring(GetParam().declared), GetParam().unitSize, GetParam().bigEndian);
  }
};

TEST_P(MarkedXmlReaders, ReadTheDictionary) {
  const std::string expected = "Grüße \xF0\x9F\x98\x80";
  EXPECT_EQ(readStringTable(bytes()), (StringTable{{"a", expected}}));

  const auto info = readPropertyListDictionary(bytes());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->at("a"), PropertyValue{expected});

  testing::TemporaryFolder folder;
  std::ofstream(folder.path() / "com.velmora.test.plist", std::ios::binary) << bytes();
  EXPECT_EQ(PlistDefaults(folder.path(), "com.velmora.test").string("a"), expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, MarkedXmlReaders, ::testing::ValuesIn(markedCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A UTF-8 mark is read the same way by every reader; a marked text that is not well-formed in its
// encoding is read by none.
TEST(MarkedXml, AUtf8MarkIsReadAndAnIllFormedTextIsNot) {
  const std::string utf8 =
      "\xEF\xBB\xBF<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>";
  EXPECT_EQ(readStringTable(utf8), (StringTable{{"a", "b"}}));
  EXPECT_TRUE(readPropertyListDictionary(utf8).has_value());

  std::string unpaired = encoded(listDeclaring("UTF-16"), 2, false);
  unpaired += std::string("\x00\xD8", 2);  // a lead surrogate with nothing after it
  EXPECT_EQ(MarkedXml::utf8(unpaired), std::nullopt);
  EXPECT_EQ(readStringTable(unpaired), std::nullopt);
  EXPECT_EQ(readPropertyListDictionary(unpaired), std::nullopt);
  EXPECT_EQ(MarkedXml::utf8(encoded(U"<a>", 4, true) + '\0'), std::nullopt) << "a byte left over";
}

}  // namespace
}  // namespace velmora::desktop
