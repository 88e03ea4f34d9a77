#include "desktop/PlistCodec.h"

#include <plist/plist.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "desktop/MarkedXml.h"
#include "desktop/PlistCheck.h"

namespace velmora::desktop {

namespace {

using Milliseconds = std::chrono::milliseconds;
using Nanoseconds = std::chrono::nanoseconds;

// Property-list dates count seconds from the start of 2001 (UTC) in a double.
constexpr std::chrono::sys_days referenceDate{std::chrono::year{2001} / 1 / 1};
constexpr long double referenceNanoseconds =
    std::chrono::duration_cast<Nanoseconds>(referenceDate.time_since_epoch()).count();
// The nanoseconds since 1970 that PropertyDate can hold, with room to spare.
constexpr long double nanosecondsHeld = 9.2e18L;

struct PlistDeleter {
  void operator()(void* node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

std::string mendedTextOf(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string mended;
  icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toUTF8String(mended);
  return mended;
}

// A date as the file holds it. The same function writes every date, so that a date read back
// can be checked to give the same seconds.
double secondsSinceReference(PropertyDate date) {
  const auto nanoseconds = std::chrono::duration_cast<Nanoseconds>(date.time_since_epoch()).count();
  return static_cast<double>((static_cast<long double>(nanoseconds) - referenceNanoseconds) / 1e9L);
}

// The date at `nanoseconds` since 1970 when it gives back exactly `seconds`.
std::optional<PropertyDate> exactDate(long double nanoseconds, double seconds) {
  if (!(std::abs(nanoseconds) < nanosecondsHeld)) {
    return std::nullopt;
  }
  const PropertyDate date(std::chrono::duration_cast<PropertyDate::duration>(
      Nanoseconds(static_cast<std::int64_t>(nanoseconds))));
  if (std::bit_cast<std::uint64_t>(secondsSinceReference(date)) !=
      std::bit_cast<std::uint64_t>(seconds)) {
    return std::nullopt;
  }
  return date;
}

// A date of the file as a value that is written back to the bit: to the millisecond when that
// gives the same seconds (as every date the program writes does), else to the nanosecond, else
// kept as the seconds themselves.
PropertyValue dateValue(double seconds) {
  const long double precise = static_cast<long double>(seconds);
  if (auto date = exactDate(std::round(precise * 1e3L) * 1e6L + referenceNanoseconds, seconds)) {
    return {*date};
  }
  if (auto date = exactDate(std::round(precise * 1e9L) + referenceNanoseconds, seconds)) {
    return {*date};
  }
  return {PropertyRawDate{seconds}};
}

// The value as it comes back from the file.
PropertyValue normalizedValue(PropertyValue value);

PropertyDictionary normalizedValue(PropertyDictionary dictionary) {
  PropertyDictionary result;
  for (auto& [key, value] : dictionary) {
    result.insert_or_assign(mendedTextOf(key), normalizedValue(std::move(value)));
  }
  return result;
}

PropertyValue normalizedValue(PropertyValue value) {
  if (auto* text = std::get_if<std::string>(&value.value)) {
    return {mendedTextOf(*text)};
  }
  if (auto* date = std::get_if<PropertyDate>(&value.value)) {
    return dateValue(secondsSinceReference(std::chrono::round<Milliseconds>(*date)));
  }
  if (auto* array = std::get_if<PropertyArray>(&value.value)) {
    for (auto& element : *array) {
      element = normalizedValue(std::move(element));
    }
    return value;
  }
  if (auto* dictionary = std::get_if<PropertyDictionary>(&value.value)) {
    return {normalizedValue(std::move(*dictionary))};
  }
  return value;
}

// Writing: our values to property-list nodes.
plist_t nodeOf(const PropertyValue& value);

plist_t dictionaryNode(const PropertyDictionary& dictionary) {
  plist_t node = plist_new_dict();
  for (const auto& [key, value] : dictionary) {
    plist_dict_set_item(node, key.c_str(), nodeOf(value));
  }
  return node;
}

std::string bigEndian(std::uint64_t number, int width) {
  std::string bytes;
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    bytes += static_cast<char>(number >> shift & 0xFF);
  }
  return bytes;
}

// libplist keeps a date's seconds in a double and remembers that an integer was written in sixteen
// bytes, but it makes dates from 32-bit seconds and integers of eight bytes only, and gives them
// back the same way. Such nodes are made from, and read as, their own binary form.
//
// The node of the one object given as it stands in the binary form.
plist_t nodeFromObject(const std::string& object) {
  std::string list = "bplist00" + object + '\x08';  // the object, then its offset
  list += std::string(6, '\0') + "\x01\x01";        // offsets and references one byte wide
  list += bigEndian(1, 8) + bigEndian(0, 8) + bigEndian(8 + object.size(), 8);
  plist_t node = nullptr;
  plist_from_bin(list.data(), static_cast<std::uint32_t>(list.size()), &node);
  return node;
}

// The node's own object in the binary form: its marker and what follows.
std::string objectOf(plist_t node) {
  char* bytes = nullptr;
  std::uint32_t size = 0;
  plist_to_bin(node, &bytes, &size);
  constexpr std::uint32_t header = 8;
  constexpr std::uint32_t trailer = 32;
  std::string object;
  if (bytes && size > header + trailer) {
    object.assign(bytes + header, size - header - trailer);
  }
  plist_to_bin_free(bytes);
  return object;
}

std::uint64_t numberIn(std::string_view bytes) {
  std::uint64_t number = 0;
  for (char c : bytes) {
    number = number << 8 | static_cast<std::uint8_t>(c);
  }
  return number;
}

plist_t dateNode(double seconds) {
  return nodeFromObject("\x33" + bigEndian(std::bit_cast<std::uint64_t>(seconds), 8));
}

plist_t nodeOf(const PropertyValue& value) {
  struct Maker {
    plist_t operator()(bool truth) const { return plist_new_bool(truth ? 1 : 0); }
    plist_t operator()(std::int64_t number) const {
      return plist_new_uint(static_cast<std::uint64_t>(number));  // stored as 64 signed bits
    }
    plist_t operator()(PropertyUnsigned number) const {
      return nodeFromObject("\x14" + bigEndian(0, 8) + bigEndian(number.value, 8));
    }
    plist_t operator()(double number) const { return plist_new_real(number); }
    plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
    plist_t operator()(PropertyDate date) const { return dateNode(secondsSinceReference(date)); }
    plist_t operator()(PropertyRawDate date) const { return dateNode(date.secondsSince2001); }
    plist_t operator()(PropertyUid uid) const { return plist_new_uid(uid.value); }
    plist_t operator()(const PropertyData& data) const {
      return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    plist_t operator()(const PropertyArray& array) const {
      plist_t node = plist_new_array();
      for (const auto& element : array) {
        plist_array_append_item(node, nodeOf(element));
      }
      return node;
    }
    plist_t operator()(const PropertyDictionary& dictionary) const {
      return dictionaryNode(dictionary);
    }
  };
  return std::visit(Maker{}, value.value);
}

// Reading: property-list nodes to our values.
std::optional<PropertyValue> valueOf(plist_t node);

PropertyDictionary dictionaryOf(plist_t node) {
  PropertyDictionary dictionary;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  while (iterator) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    if (!item) {
      std::free(key);
      break;
    }
    if (auto value = valueOf(item); value && key) {
      dictionary.insert_or_assign(mendedTextOf(key), std::move(*value));
    }
    std::free(key);
  }
  std::free(iterator);
  return dictionary;
}

// Walked with an iterator: the arrays that libplist's binary reader makes have no index, so that
// finding an item by its number walks the array from its start, and reading a long array item by
// item by number takes seconds.
PropertyArray arrayOf(plist_t node) {
  PropertyArray array;
  array.reserve(plist_array_get_size(node));
  plist_array_iter iterator = nullptr;
  plist_array_new_iter(node, &iterator);
  for (plist_t item = nullptr; iterator;) {
    plist_array_next_item(node, iterator, &item);
    if (!item) {
      break;
    }
    if (auto value = valueOf(item)) {
      array.push_back(std::move(*value));
    }
  }
  std::free(iterator);
  return array;
}

// An integer above the largest std::int64_t is unsigned when it was written in sixteen bytes, and
// negative when in eight.
PropertyValue integerOf(plist_t node) {
  std::uint64_t number = 0;
  plist_get_uint_val(node, &number);
  if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
      objectOf(node).starts_with('\x14')) {
    return {PropertyUnsigned{number}};
  }
  return {static_cast<std::int64_t>(number)};
}

std::optional<PropertyValue> dateOf(plist_t node) {
  const std::string object = objectOf(node);
  if (object.size() < 9 || object[0] != '\x33') {
    return std::nullopt;
  }
  return dateValue(std::bit_cast<double>(numberIn(std::string_view(object).substr(1, 8))));
}

std::optional<PropertyValue> valueOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t truth = 0;
      plist_get_bool_val(node, &truth);
      return PropertyValue{truth != 0};
    }
    case PLIST_UINT:
      return integerOf(node);
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return PropertyValue{number};
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return PropertyValue{mendedTextOf(std::string_view(text ? text : "", text ? length : 0))};
    }
    case PLIST_DATE:
      return dateOf(node);
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
      return PropertyValue{bytes ? PropertyData(bytes, bytes + length) : PropertyData()};
    }
    case PLIST_UID: {
      std::uint64_t number = 0;
      plist_get_uid_val(node, &number);
      return PropertyValue{PropertyUid{number}};
    }
    case PLIST_ARRAY:
      return PropertyValue{arrayOf(node)};
    case PLIST_DICT:
      return PropertyValue{dictionaryOf(node)};
    default:
      return std::nullopt;
  }
}

bool withinDepth(const PropertyValue& value, std::size_t levelsLeft) {
  if (auto* array = std::get_if<PropertyArray>(&value.value)) {
    return levelsLeft > 0 && std::all_of(array->begin(), array->end(), [&](const auto& element) {
             return withinDepth(element, levelsLeft - 1);
           });
  }
  if (auto* dictionary = std::get_if<PropertyDictionary>(&value.value)) {
    return levelsLeft > 0 &&
           std::all_of(dictionary->begin(), dictionary->end(), [&](const auto& entry) {
             return withinDepth(entry.second, levelsLeft - 1);
           });
  }
  return true;
}

}  // namespace

std::optional<PropertyValue> PlistCodec::read(std::string_view bytes) {
  std::string converted;
  const auto text = MarkedXml::forLibplist(bytes, converted);
  if (!text) {
    return std::nullopt;
  }
  bytes = *text;
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
      !PlistCheck::acceptable(bytes, PlistCheck::smallList)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  PlistPointer owner(root);
  if (!root) {
    return std::nullopt;
  }
  return valueOf(root);
}

std::optional<std::string> PlistCodec::binary(const PropertyDictionary& dictionary) {
  PlistPointer root(dictionaryNode(dictionary));
  char* bytes = nullptr;
  std::uint32_t size = 0;
  plist_to_bin(root.get(), &bytes, &size);
  if (!bytes) {
    return std::nullopt;
  }
  std::string result(bytes, size);
  plist_to_bin_free(bytes);
  return result;
}

bool PlistCodec::readsBack(std::string_view binary) {
  return PlistCheck::acceptable(binary, PlistCheck::smallList);
}

PropertyValue PlistCodec::normalized(PropertyValue value) {
  return normalizedValue(std::move(value));
}

bool PlistCodec::readableDepth(const PropertyValue& value) {
  // The store's own dictionary is one level above every value it keeps.
  return withinDepth(value, PlistCheck::maximumDepth - 1);
}

std::string PlistCodec::mendedText(std::string_view text) {
  return mendedTextOf(text);
}

}  // namespace velmora::desktop
