#include "desktop/PlistCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "support/BinaryPlist.h"

namespace velmora::desktop {
namespace {

using testing::bigEndian;
using testing::binaryList;
using testing::marker;
using testing::reference;

// {"k": object}, by hand.
std::string listHolding(const std::string& object) {
  return binaryList({marker(0xD, 1) + reference(1) + reference(2), "\x51k", object});
}

// {key: "v"}, by hand.
std::string listKeyedBy(const std::string& key) {
  return binaryList({marker(0xD, 1) + reference(1) + reference(2), key, "\x51v"});
}

std::optional<PropertyValue> valueUnderK(std::string_view list) {
  const auto read = PlistCodec::read(list);
  const auto* dictionary = read ? std::get_if<PropertyDictionary>(&read->value) : nullptr;
  if (!dictionary || !dictionary->contains("k")) {
    return std::nullopt;
  }
  return dictionary->at("k");
}

// Integers and texts as a failure shows them; other kinds by their index.
std::string shown(const std::optional<PropertyValue>& value) {
  if (!value) {
    return "nothing";
  }
  if (const auto* number = std::get_if<std::int64_t>(&value->value)) {
    return std::to_string(*number);
  }
  if (const auto* number = std::get_if<PropertyUnsigned>(&value->value)) {
    return std::to_string(number->value) + " (unsigned)";
  }
  if (const auto* text = std::get_if<std::string>(&value->value)) {
    return ::testing::PrintToString(*text);
  }
  if (const auto* dictionary = std::get_if<PropertyDictionary>(&value->value)) {
    std::string keys = "keys";
    for (const auto& entry : *dictionary) {
      keys += " " + ::testing::PrintToString(entry.first);
    }
    return keys;
  }
  return "a value of kind " + std::to_string(value->value.index());
}

// An integer in sixteen bytes: two's complement of 128 bits, its high and low halves.
std::string sixteenBytes(std::uint64_t high, std::uint64_t low) {
  return "\x14" + bigEndian(high, 8) + bigEndian(low, 8);
}

std::string eightBytes(std::uint64_t bits) {
  return "\x13" + bigEndian(bits, 8);
}

constexpr std::uint64_t allOnes = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t twoToThe63 = std::uint64_t{1} << 63;
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// An integer object of another program's file, the value the program reads from it, and the
// object it writes that value back as. Within the ranges of std::int64_t and std::uint64_t the
// value is the one Python's plistlib reads (1, 2 and 4 bytes unsigned; 8 and 16 bytes signed:
// int.from_bytes(..., 'big', signed=True)); beyond both, which only sixteen bytes reach, the
// program keeps the low 64 bits, as it always has read them.
struct IntegerCase {
  const char* name;
  friend void PrintTo(const IntegerCase& shown, std::ostream* out) { *out << shown.name; }
  std::string object;
  PropertyValue read;
  std::string writtenBack;
};

const IntegerCase integerCases[] = {
    {"OneByte", "\x10\xFF", {std::int64_t{255}}, "\x10\xFF"},
    {"TwoBytes", "\x11\xFF\xFF", {std::int64_t{65'535}}, "\x11\xFF\xFF"},
    {"FourBytes", "\x12\xFF\xFF\xFF\xFF", {std::int64_t{4'294'967'295}}, "\x12\xFF\xFF\xFF\xFF"},
    {"EightBytesMinusFive", eightBytes(-5), {std::int64_t{-5}}, eightBytes(-5)},
    {"EightBytesSmallest", eightBytes(twoToThe63), {smallest}, eightBytes(twoToThe63)},
    {"EightBytesLargest", eightBytes(largest), {largest}, eightBytes(largest)},
    {"SixteenBytesMinusOne", sixteenBytes(allOnes, allOnes), {std::int64_t{-1}}, eightBytes(-1)},
    {"SixteenBytesMinusFive", sixteenBytes(allOnes, -5), {std::int64_t{-5}}, eightBytes(-5)},
    {"SixteenBytesSmallestInt64",
     sixteenBytes(allOnes, twoToThe63),
     {smallest},
     eightBytes(twoToThe63)},
    {"SixteenBytesZero", sixteenBytes(0, 0), {std::int64_t{0}}, std::string("\x10\x00", 2)},
    {"SixteenBytesFive", sixteenBytes(0, 5), {std::int64_t{5}}, "\x10\x05"},
    {"SixteenBytesLargestInt64", sixteenBytes(0, largest), {largest}, eightBytes(largest)},
    {"SixteenBytesTwoToThe63",
     sixteenBytes(0, twoToThe63),
     {PropertyUnsigned{twoToThe63}},
     sixteenBytes(0, twoToThe63)},
    {"SixteenBytesLargestUnsigned",
     sixteenBytes(0, allOnes),
     {PropertyUnsigned{allOnes}},
     sixteenBytes(0, allOnes)},
    // Beyond both ranges (plistlib: 2^64, -2^63 - 1, 2^127 - 1, -2^127): the low 64 bits.
    {"SixteenBytesTwoToThe64", sixteenBytes(1, 0), {std::int64_t{0}}, std::string("\x10\x00", 2)},
    {"SixteenBytesBelowSmallestInt64",
     sixteenBytes(allOnes, largest),
     {largest},
     eightBytes(largest)},
    {"SixteenBytesLargest",
     sixteenBytes(largest, allOnes),
     {PropertyUnsigned{allOnes}},
     sixteenBytes(0, allOnes)},
    {"SixteenBytesSmallest",
     sixteenBytes(twoToThe63, 0),
     {std::int64_t{0}},
     std::string("\x10\x00", 2)},
};

class PlistCodecInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(PlistCodecInteger, ReadsAsPlistlibDoesAndIsWrittenBackAsItReads) {
  const auto read = valueUnderK(listHolding(GetParam().object));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, GetParam().read) << "read " << shown(read);
  const std::string written = PlistCodec::binary({{"k", *read}});
  EXPECT_THAT(testing::objectsIn(written), ::testing::Contains(GetParam().writtenBack));
  const auto again = valueUnderK(written);
  EXPECT_EQ(again, GetParam().read) << "read again after one launch: " << shown(again);
}

INSTANTIATE_TEST_SUITE_P(Objects, PlistCodecInteger, ::testing::ValuesIn(integerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// UTF-16 texts of the binary form, in the order and pairing their units come in, and the text the
// program reads from each: a surrogate without its partner is U+FFFD, as Python's
// bytes.decode("utf-16-be", "replace") gives (plistlib itself refuses such a file).
struct Utf16Case {
  const char* name;
  friend void PrintTo(const Utf16Case& shown, std::ostream* out) { *out << shown.name; }
  std::u16string units;
  std::string read;
};

const Utf16Case utf16Cases[] = {
    {"HighSurrogateAtTheStart", u"\xD800lone", "\uFFFDlone"},
    {"HighSurrogateInTheMiddle",
     u"a\xDBFF"
     u"b",
     "a\uFFFDb"},
    {"HighSurrogateAtTheEnd", u"end\xD800", "end\uFFFD"},
    {"LowSurrogateAtTheStart", u"\xDC00x", "\uFFFDx"},
    {"LowSurrogateInTheMiddle", u"x\xDFFFy", "x\uFFFDy"},
    {"LowSurrogateAtTheEnd", u"x\xDC00", "x\uFFFD"},
    {"HighSurrogateAlone", u"\xD800", "\uFFFD"},
    {"PairTheWrongWayRound", u"\xDC00\xD800", "\uFFFD\uFFFD"},
    {"HighSurrogateBeforeAPair", u"\xD800\xD83D\xDE00", "\uFFFD\U0001F600"},
    {"Pair", u"\xD83D\xDE00", "\U0001F600"},
    {"PairsAndOthers", u"caf\u00E9 \xD83D\xDE00\xD83D\xDE01", "caf\u00E9 \U0001F600\U0001F601"},
};

class PlistCodecUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(PlistCodecUtf16, ValueReadsWithEachLoneSurrogateAsTheReplacementCharacter) {
  const auto read = valueUnderK(listHolding(testing::utf16Object(GetParam().units)));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, PropertyValue{GetParam().read}) << "read " << shown(read);
}

TEST_P(PlistCodecUtf16, KeyReadsWithEachLoneSurrogateAsTheReplacementCharacter) {
  const auto read = PlistCodec::read(listKeyedBy(testing::utf16Object(GetParam().units)));
  ASSERT_TRUE(read);
  const PropertyDictionary expected{{GetParam().read, {std::string("v")}}};
  EXPECT_EQ(*read, PropertyValue{expected}) << "read " << shown(read);
}

// libplist, another reader, finds the text the program read in the file it writes.
TEST_P(PlistCodecUtf16, IsWrittenBackAsItReads) {
  const auto read = valueUnderK(listHolding(testing::utf16Object(GetParam().units)));
  ASSERT_TRUE(read);
  const std::string written = PlistCodec::binary({{"k", *read}});
  plist_t root = nullptr;
  plist_from_bin(written.data(), static_cast<std::uint32_t>(written.size()), &root);
  const std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
  const plist_t text = root ? plist_dict_get_item(root, "k") : nullptr;
  ASSERT_TRUE(text);
  std::uint64_t length = 0;
  const char* bytes = plist_get_string_ptr(text, &length);
  EXPECT_EQ(std::string(bytes, length), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlistCodecUtf16, ::testing::ValuesIn(utf16Cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::desktop
