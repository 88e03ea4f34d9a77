// The text form of a ".strings" file against a table of what the platform's own reader makes of
// each file: the table it gives, or nothing when it refuses the file. Each group is a feature of
// the form that real files use.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"

namespace velmora::desktop {
namespace {

using namespace std::string_literals;

// One file's bytes and what the platform's reader makes of them; the name is printed with any
// failure so the broken case can be found.
struct Case {
  std::string name;
  std::string bytes;
  std::optional<StringTable> expected;  // absent: the platform refuses the file
};

// Checks every case through two readers. The text reader must match the platform, and so must the
// reader that accepts any form, so text bytes must reach the same result through it; the " (any
// form)" suffix tells the two failures apart.
void expectReadAsThePlatformDoes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
    EXPECT_EQ(readTextStrings(c.bytes), c.expected) << c.name;
    EXPECT_EQ(readStringTable(c.bytes), c.expected) << c.name << " (any form)";
  }
}

// Builds UTF-16 bytes by splitting each code unit into its high and low byte, written in the
// chosen order, after a byte order mark if marked. For unit 0x0041, big-endian gives 00 41 and
// little-endian gives 41 00. Units are copied as they stand, so a lone surrogate such as D800
// reaches the file unpaired, which the surrogate cases need.
std::string utf16(const std::u16string& text, bool bigEndian, bool marked) {
  std::string bytes;
  if (marked) {
    // FE FF is the mark in big-endian order, FF FE in little-endian.
    bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
  }
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Always writes a mark, because the UTF-32 cases only cover files that carry one.
std::string utf32(const std::u32string& text, bool bigEndian) {
  // The s suffix keeps the NUL bytes; a plain literal would stop at the first zero and lose the
  // mark.
  std::string bytes = bigEndian ? "\0\0\xFE\xFF"s : "\xFF\xFE\0\0"s;
  for (char32_t unit : text) {
    std::string word;
    // Shifts of 24, 16, 8 and 0 take the bytes most significant first, which is the big-endian
    // word; it is reversed for little-endian. For U+00FC this gives 00 00 00 FC, or FC 00 00 00
    // reversed.
    for (int shift = 24; shift >= 0; shift -= 8) {
      word.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
    bytes += bigEndian ? word : std::string(word.rbegin(), word.rend());
  }
  return bytes;
}

// A well-formed array, dictionary or data value drops only its own entry and keeps every text
// entry around it, but a malformed one refuses the whole file. A later text value for the same key
// replaces a dropped one, and a dropped one replaces an earlier text.
TEST(TextStringsAsThePlatform, DropsArrayDictionaryAndDataValuesAndKeepsTheTexts) {
  // One hundred thousand nested parentheses: the reader has to get through that depth and still
  // keep b.
  const std::string deep =
      "\"a\" = " + std::string(100000, '(') + std::string(100000, ')') + "; \"b\" = \"B\";";
  expectReadAsThePlatformDoes({
      {"array", "\"a\" = (\"x\", \"y\"); \"b\" = \"B\";", StringTable{{"b", "B"}}},
      {"dictionary", "\"a\" = { \"k\" = \"v\"; }; \"b\" = \"B\";", StringTable{{"b", "B"}}},
      {"data", "\"a\" = <0fbd 7a>; \"b\" = \"B\";", StringTable{{"b", "B"}}},
      {"nested in one another", "a = ({k = (1, <00>, {}); l;}, ()); b = B;",
       StringTable{{"b", "B"}}},
      {"empty ones", "a = (); c = {}; d = <>; b = B;", StringTable{{"b", "B"}}},
      {"a comma after the last element", "a = (x, 'y',); b = B;", StringTable{{"b", "B"}}},
      {"white space and comments inside", "a = ( /* c */ x ,\n// c\n y\n); b = B;",
       StringTable{{"b", "B"}}},
      {"white space between the bytes of data", "a = < 0f\n\tbd\r\n \u2028 >; b = B;",
       StringTable{{"b", "B"}}},
      {"inside braces", "{ a = (1); b = B; }", StringTable{{"b", "B"}}},
      {"a later value that is no text", "a = \"x\"; a = (1); b = B;", StringTable{{"b", "B"}}},
      {"a later text", "a = (1); a = \"x\";", StringTable{{"a", "x"}}},
      {"texts inside are not entries", "a = { b = \"c\"; };", StringTable{}},
      {"deep nesting", deep, StringTable{{"b", "B"}}},
      {"array never closed", "a = (x, y; b = B;", std::nullopt},
      {"array without commas", "a = (x y); b = B;", std::nullopt},
      {"array beginning with a comma", "a = (, x); b = B;", std::nullopt},
      {"dictionary pair without a semicolon", "a = { k = v }; b = B;", std::nullopt},
      {"dictionary pair without a value", "a = { k = ; }; b = B;", std::nullopt},
      {"dictionary never closed", "a = { k = v; ; b = B;", std::nullopt},
      {"data of an odd length", "a = <0fb>; b = B;", std::nullopt},
      {"data with a pair split by a space", "a = <0 f>; b = B;", std::nullopt},
      {"data that is not hex", "a = <0g>; b = B;", std::nullopt},
      {"data with a comment", "a = <0f /* c */>; b = B;", std::nullopt},
      {"data never closed", "a = <0f", std::nullopt},
      {"a string never closed inside", "a = (\"x); b = B;", std::nullopt},
      {"an array as the whole file", "(a, b)", std::nullopt},
      {"data as the whole file", "<0fbd>", std::nullopt},
  });
}

// A string followed directly by its semicolon becomes an entry whose value is the key itself,
// after escapes are read; a second string with no equals sign between is refused.
TEST(TextStringsAsThePlatform, AKeyAloneIsItsOwnValue) {
  expectReadAsThePlatformDoes({
      {"quoted", "\"Bold\"; \"b\" = \"B\";", StringTable{{"Bold", "Bold"}, {"b", "B"}}},
      {"unquoted", "OK;", StringTable{{"OK", "OK"}}},
      {"escaped", R"("a\tb";)", StringTable{{"a\tb", "a\tb"}}},
      {"white space before the semicolon", "\"a\" /* c */ ;", StringTable{{"a", "a"}}},
      {"inside braces", "{ \"x\"; }", StringTable{{"x", "x"}}},
      {"without its semicolon", "\"a\"", std::nullopt},
      {"followed by another string", "\"a\" \"b\";", std::nullopt},
  });
}

// Either quote may open a string, and only the same quote closes it. That is why 'a" = "b' is one
// key containing the other quote.
TEST(TextStringsAsThePlatform, ReadsSingleQuotesAsDoubleQuotes) {
  expectReadAsThePlatformDoes({
      {"both sides", "'a' = 'b';", StringTable{{"a", "b"}}},
      {"mixed", "\"a\" = 'b'; 'c' = \"d\";", StringTable{{"a", "b"}, {"c", "d"}}},
      {"a double quote inside", "'a' = 'say \"hi\"';", StringTable{{"a", "say \"hi\""}}},
      {"an escaped single quote", R"('a' = 'it\'s';)", StringTable{{"a", "it's"}}},
      {"escapes", R"('a' = 'x\ny\U00e9';)", StringTable{{"a", "x\nyé"}}},
      {"a key whose quotes differ", "'a\" = \"b';", StringTable{{"a\" = \"b", "a\" = \"b"}}},
      {"never closed", "'a' = 'b;", std::nullopt},
  });
}

// \U takes up to four hex digits and stops at the first character that is not one. "\U9!" gives
// U+0009, a tab, and no digit at all gives NUL. Octal escapes below 0200 are the character itself,
// and those from 0200 come from the NeXTSTEP set. Past 0377 only the low byte is kept: 0541 gives
// 0141, "a", and 0400 gives 0.
TEST(TextStringsAsThePlatform, ReadsEveryEscape) {
  expectReadAsThePlatformDoes({
      {"\\U with one digit", R"(a = "\U9!";)", StringTable{{"a", "\t!"}}},
      {"\\U with two digits", R"(a = "x\U41y";)", StringTable{{"a", "xAy"}}},
      {"\\U with three digits", R"(a = "\U0e9z";)", StringTable{{"a", "éz"}}},
      {"\\U takes four digits at most", R"(a = "\U00e9f";)", StringTable{{"a", "éf"}}},
      {"\\U without a digit", R"(a = "x\Uz";)", StringTable{{"a", "x\0z"s}}},
      {"\\U at the end of the string", R"(a = "x\U";)", StringTable{{"a", "x\0"s}}},
      {"surrogate pair", R"(a = "\Ud83d\Ude00";)", StringTable{{"a", "😀"}}},
      {"bell, backspace, form feed, vertical tab", R"(a = "\a\b\f\v";)",
       StringTable{{"a", "\a\b\f\v"}}},
      {"octal below 0200", R"(a = "\101\0102\7";)", StringTable{{"a", "A\b2\a"}}},
      {"octal 0341 of the NeXTSTEP set", R"(a = "\341";)", StringTable{{"a", "Æ"}}},
      {"octal 0200", R"(a = "\200";)", StringTable{{"a", "\u00A0"}}},
      {"octal 0256 and 0257", R"(a = "\256\257";)", StringTable{{"a", "\uFB01\uFB02"}}},
      {"octal 0244", R"(a = "\244";)", StringTable{{"a", "\u2044"}}},
      {"octal 0375", R"(a = "\375";)", StringTable{{"a", "ÿ"}}},
      {"octal 0376 and 0377, which the set leaves out", R"(a = "\376\377";)",
       StringTable{{"a", "\0\0"s}}},
      {"octal beyond 0377 keeps its low byte", R"(a = "\541\400";)", StringTable{{"a", "a\0"s}}},
      {"octal in a key", R"("\341" = x;)", StringTable{{"Æ", "x"}}},
  });
}

// A surrogate with no partner keeps the file: the unit reads as U+FFFD, and what follows it is read
// on its own.
TEST(TextStringsAsThePlatform, ReadsALoneSurrogateAsTheReplacementCharacter) {
  // The UTF-16 cases put raw surrogate units into the file's bytes rather than \U escapes, so a
  // lone unit has to be handled by the decoding of the file, not by the escape reader.
  expectReadAsThePlatformDoes({
      {"lone high surrogate", R"(a = "\Ud83d";)", StringTable{{"a", "\uFFFD"}}},
      {"lone low surrogate", R"(a = "\Ude00";)", StringTable{{"a", "\uFFFD"}}},
      {"high surrogate between letters", R"(a = "x\Ud83dy"; b = B;)",
       StringTable{{"a", "x\uFFFDy"}, {"b", "B"}}},
      {"high surrogate before another \\U", R"(a = "\Ud83d\U0041";)",
       StringTable{{"a", "\uFFFDA"}}},
      {"high surrogate before a pair", R"(a = "\Ud83d\Ud83d\Ude00";)",
       StringTable{{"a", "\uFFFD😀"}}},
      {"high surrogate before another escape", R"(a = "\Ud83d\n";)",
       StringTable{{"a", "\uFFFD\n"}}},
      {"low surrogate before a high one", R"(a = "\Ude00\Ud83d";)",
       StringTable{{"a", "\uFFFD\uFFFD"}}},
      {"in a key", R"("k\Udbff" = x;)", StringTable{{"k\uFFFD", "x"}}},
      {"UTF-16 unit D800 in a value", utf16(u"\"a\" = \"x\xD800\"; \"b\" = \"B\";", false, true),
       StringTable{{"a", "x\uFFFD"}, {"b", "B"}}},
      {"UTF-16 unit DC00 without a mark", utf16(u"\"a\" = \"\xDC00\";", true, false),
       StringTable{{"a", "\uFFFD"}}},
      {"UTF-16 high unit before a letter", utf16(u"\"a\" = \"\xD83Dx\";", true, true),
       StringTable{{"a", "\uFFFDx"}}},
      {"UTF-16 high unit before a pair", utf16(u"\"a\" = \"\xD83D\U0001F600\";", false, true),
       StringTable{{"a", "\uFFFD😀"}}},
  });
}

// Where a key could begin after a pair, a character that cannot begin a string ends the dictionary:
// every entry before it is kept and nothing after it is read. Where the file's first thing stands,
// the platform reads one object and such a character is refused, file and all.
TEST(TextStringsAsThePlatform, EndsTheDictionaryWhereNoKeyCanBegin) {
  // The NUL case needs the s suffix to keep the byte inside the string. A second FEFF after the
  // mark is read as a character at the file's start and is refused.
  expectReadAsThePlatformDoes({
      {"a closing brace", "\"a\" = \"1\"; } \"b\" = \"2\";", StringTable{{"a", "1"}}},
      {"a closing angle bracket", "\"a\" = \"1\";\n> x", StringTable{{"a", "1"}}},
      {"an equals sign", "\"a\" = \"1\"; = \"b\";", StringTable{{"a", "1"}}},
      {"a second semicolon", "\"a\" = \"1\";; \"b\" = \"2\";", StringTable{{"a", "1"}}},
      {"a letter beyond ASCII", "\"a\" = \"1\"; é = \"2\";", StringTable{{"a", "1"}}},
      {"a plus", "\"a\" = \"1\"; +b = \"2\";", StringTable{{"a", "1"}}},
      {"an opening brace", "\"a\" = \"1\"; { \"b\" = \"2\"; }", StringTable{{"a", "1"}}},
      {"an opening parenthesis", "\"a\" = \"1\"; (x)", StringTable{{"a", "1"}}},
      {"an opening angle bracket", "\"a\" = \"1\"; <0f>", StringTable{{"a", "1"}}},
      {"a NUL", "\"a\" = \"1\";\0\"b\" = \"2\";"s, StringTable{{"a", "1"}}},
      {"after a key alone", "\"a\"; }", StringTable{{"a", "a"}}},
      {"after a comment", "\"a\" = \"1\"; /* c */ }", StringTable{{"a", "1"}}},
      {"before what could not be read", "\"a\" = \"1\"; } \"b\" = \"never closed",
       StringTable{{"a", "1"}}},
      {"after a value left out", "\"a\" = (x); \"b\" = \"2\"; }", StringTable{{"b", "2"}}},
      {"in UTF-16", utf16(u"\"a\" = \"1\"; }", false, true), StringTable{{"a", "1"}}},
      {"a UTF-16 unit D800 where a key could begin", utf16(u"\"a\" = \"1\";\xD800", true, true),
       StringTable{{"a", "1"}}},
      {"at the start: a closing brace", "} \"a\" = \"1\";", std::nullopt},
      {"at the start: an equals sign", "= \"a\";", std::nullopt},
      {"at the start: a semicolon", "; \"a\" = \"1\";", std::nullopt},
      {"at the start: a letter beyond ASCII", "été = x;", std::nullopt},
      {"at the start after a comment", "/* c */\n} \"a\" = \"1\";", std::nullopt},
      {"at the start: a second UTF-16 mark", utf16(u"\xFEFF\"a\" = \"1\";", false, true),
       std::nullopt},
  });
}

TEST(TextStringsAsThePlatform, TakesUnicodeSeparatorsAsWhiteSpaceAndEndsAtAnOpenComment) {
  expectReadAsThePlatformDoes({
      {"line and paragraph separators", "\"a\"\u2028=\u2029\"b\";\u2028", StringTable{{"a", "b"}}},
      {"separators in UTF-16", utf16(u"\u2029\"a\" =\u2028\"b\";", false, true),
       StringTable{{"a", "b"}}},
      {"a line separator ends a // comment", "// c\u2028\"a\" = \"b\";", StringTable{{"a", "b"}}},
      {"a paragraph separator ends a // comment", "// c\u2029\"a\" = \"b\";",
       StringTable{{"a", "b"}}},
      {"a carriage return ends a // comment", "// c\r\"a\" = \"b\";\r// d\r\"c\" = \"d\";",
       StringTable{{"a", "b"}, {"c", "d"}}},
      {"a /* comment open at the end", "\"a\" = \"b\"; /* never closed", StringTable{{"a", "b"}}},
      {"only an open comment", "/* never closed", StringTable{}},
      {"an open comment where a value belongs", "\"a\" = /* never closed", std::nullopt},
      {"an open comment before the closing brace", "{ \"a\" = \"b\"; /* }", std::nullopt},
      {"a no-break space is no white space", "\"a\"\u00A0= \"b\";", std::nullopt},
  });
}

// Letters, digits and _ . - / : $ may form an unquoted string, and a plus anywhere in one refuses
// the file; inside quotes a plus is ordinary.
TEST(TextStringsAsThePlatform, TakesNoPlusInAnUnquotedString) {
  expectReadAsThePlatformDoes({
      {"every other character of unquoted strings", "key_1 = value.2-x/y:z$;",
       StringTable{{"key_1", "value.2-x/y:z$"}}},
      {"a plus inside", "a = b+c;", std::nullopt},
      {"a plus alone", "a = +;", std::nullopt},
      {"a plus in a key", "a+ = b;", std::nullopt},
      {"a plus quoted", "a = \"b+c\";", StringTable{{"a", "b+c"}}},
  });
}

// UTF-16 is recognised even without a mark, while UTF-32 is only read with one. The cut-short case
// keeps 17 of 20 bytes: the 4-byte mark, three full units and one byte of the fourth. The bytes 00
// 00 11 00 read little-endian give 0x110000, one past U+10FFFF. The bytes 00 00 D8 00 read
// big-endian give 0xD800. substr(4) drops the mark of the second piece.
TEST(TextStringsAsThePlatform, ReadsUtf16WithoutAMarkAndUtf32WithOne) {
  expectReadAsThePlatformDoes({
      {"UTF-16 little-endian without a mark", utf16(u"\"a\" = \"F\u00fcr\";", false, false),
       StringTable{{"a", "Für"}}},
      {"UTF-16 big-endian without a mark", utf16(u"\"a\" = \"F\u00fcr\";", true, false),
       StringTable{{"a", "Für"}}},
      {"UTF-16 without a mark beginning with a comment",
       utf16(u"/* c */\n\"a\" = \"\U0001F600\";", false, false), StringTable{{"a", "😀"}}},
      {"UTF-32 little-endian", utf32(U"\"a\" = \"F\u00fcr \U0001F600\";", false),
       StringTable{{"a", "Für 😀"}}},
      {"UTF-32 big-endian", utf32(U"{ \"a\" = \"\u2026\"; }", true), StringTable{{"a", "…"}}},
      {"UTF-32 with only white space", utf32(U" \n", false), StringTable{}},
      {"UTF-32 cut short", utf32(U"\"a\";", false).substr(0, 17), std::nullopt},
      {"UTF-32 beyond U+10FFFF",
       utf32(U"\"a\" = \"", false) + "\0\0\x11\0"s + utf32(U"\";", false).substr(4), std::nullopt},
      {"UTF-32 surrogate",
       utf32(U"\"a\" = \"", true) + "\0\0\xD8\0"s + utf32(U"\";", true).substr(4), std::nullopt},
  });
}

}  // namespace
}  // namespace velmora::desktop
