#include "desktop/PlistCodec.h"

#include <plist/plist.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "desktop/BinaryForLibplist.h"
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

std::string bigEndian(std::uint64_t number, int width) {
  std::string bytes;
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    bytes += static_cast<char>(number >> shift & 0xFF);
  }
  return bytes;
}

// The fewest of 1, 2, 4 or 8 bytes that hold the number.
int widthOf(std::uint64_t number) {
  return number <= 0xFF ? 1 : number <= 0xFFFF ? 2 : number <= 0xFFFFFFFF ? 4 : 8;
}

// The node's own object in the binary form: its marker and what follows. libplist keeps a date's
// seconds in a double and remembers that an integer was written in sixteen bytes (though not its
// high eight), but it gives back dates in 32-bit seconds and integers of eight bytes only: such
// nodes are read from their own binary form.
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

// Writing: our values in the binary form, made here rather than through libplist, whose tree and
// writer take tens of milliseconds for a dictionary of 20,000 keys, and the store writes the whole
// file for every change. Numbers and dates are written as libplist writes them, and as they were
// read: unsigned integers in sixteen bytes, others in the fewest bytes (negative ones in eight),
// dates to the bit. Equal texts are written once and named from every place they stand. Each
// object follows those it names, so that the list is written in one pass, the top one last.
class BinaryWriter {
 public:
  explicit BinaryWriter(const PropertyDictionary& top) {
    const std::uint64_t objects = objectsAtMost(top);
    referenceSize_ = widthOf(objects);
    offsets_.reserve(objects);
    texts_.reserve(objects);
  }

  std::string write(const PropertyDictionary& top) {
    const std::uint64_t topIndex = add(top);
    const std::uint64_t table = list_.size();
    const int offsetSize = widthOf(table);
    for (const auto offset : offsets_) {
      list_ += bigEndian(offset, offsetSize);
    }
    list_ +=
        std::string(6, '\0') + static_cast<char>(offsetSize) + static_cast<char>(referenceSize_);
    return list_ + bigEndian(offsets_.size(), 8) + bigEndian(topIndex, 8) + bigEndian(table, 8);
  }

 private:
  // The objects of the tree, each key and value counted as if none were shared.
  static std::uint64_t objectsAtMost(const PropertyValue& value) {
    if (const auto* array = std::get_if<PropertyArray>(&value.value)) {
      std::uint64_t count = 1;
      for (const auto& element : *array) {
        count += objectsAtMost(element);
      }
      return count;
    }
    if (const auto* dictionary = std::get_if<PropertyDictionary>(&value.value)) {
      return objectsAtMost(*dictionary);
    }
    return 1;
  }

  static std::uint64_t objectsAtMost(const PropertyDictionary& dictionary) {
    std::uint64_t count = 1 + dictionary.size();
    for (const auto& entry : dictionary) {
      count += objectsAtMost(entry.second);
    }
    return count;
  }

  static std::string marker(std::uint8_t kind, std::uint64_t count) {
    const auto high = static_cast<char>(kind << 4);
    if (count < 15) {
      return std::string(1, static_cast<char>(high | static_cast<char>(count)));
    }
    return std::string(1, static_cast<char>(high | 0x0F)) + integer(count);
  }

  static std::string integer(std::uint64_t number) {
    const int width = widthOf(number);
    return static_cast<char>(0x10 | std::countr_zero(static_cast<unsigned>(width))) +
           bigEndian(number, width);
  }

  static std::string real(char marker, double number) {
    return marker + bigEndian(std::bit_cast<std::uint64_t>(number), 8);
  }

  // Texts end before any NUL character, as libplist takes them; ASCII stays as it is, anything
  // else goes in UTF-16.
  static std::string textObject(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
      return marker(0x5, text.size()) + std::string(text);
    }
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string object = marker(0x6, static_cast<std::uint64_t>(units.length()));
    for (std::int32_t i = 0; i < units.length(); ++i) {
      object += bigEndian(units.charAt(i), 2);
    }
    return object;
  }

  std::uint64_t object(std::string_view bytes) {
    offsets_.push_back(list_.size());
    list_ += bytes;
    return offsets_.size() - 1;
  }

  std::uint64_t text(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (const auto found = texts_.find(text); found != texts_.end()) {
      return found->second;
    }
    const std::uint64_t index = object(textObject(text));
    texts_.emplace(text, index);
    return index;
  }

  std::uint64_t container(std::uint8_t kind, std::uint64_t count,
                          const std::vector<std::uint64_t>& named) {
    const std::uint64_t index = object(marker(kind, count));
    for (const auto reference : named) {
      list_ += bigEndian(reference, referenceSize_);
    }
    return index;
  }

  std::uint64_t add(const PropertyDictionary& dictionary) {
    std::vector<std::uint64_t> named;
    named.reserve(2 * dictionary.size());
    for (const auto& entry : dictionary) {
      named.push_back(text(entry.first));
    }
    for (const auto& entry : dictionary) {
      named.push_back(add(entry.second));
    }
    return container(0xD, dictionary.size(), named);
  }

  std::uint64_t add(const PropertyArray& array) {
    std::vector<std::uint64_t> named;
    named.reserve(array.size());
    for (const auto& element : array) {
      named.push_back(add(element));
    }
    return container(0xA, array.size(), named);
  }

  std::uint64_t add(const PropertyValue& value) {
    struct Adder {
      BinaryWriter& writer;
      std::uint64_t operator()(bool truth) const { return writer.object(truth ? "\x09" : "\x08"); }
      std::uint64_t operator()(std::int64_t number) const {
        const auto bits = static_cast<std::uint64_t>(number);
        return writer.object(number < 0 ? "\x13" + bigEndian(bits, 8) : integer(bits));
      }
      std::uint64_t operator()(PropertyUnsigned number) const {
        return writer.object("\x14" + bigEndian(0, 8) + bigEndian(number.value, 8));
      }
      std::uint64_t operator()(double number) const { return writer.object(real('\x23', number)); }
      std::uint64_t operator()(const std::string& text) const { return writer.text(text); }
      std::uint64_t operator()(PropertyDate date) const {
        return writer.object(real('\x33', secondsSinceReference(date)));
      }
      std::uint64_t operator()(PropertyRawDate date) const {
        return writer.object(real('\x33', date.secondsSince2001));
      }
      std::uint64_t operator()(PropertyUid uid) const {
        const int width = widthOf(uid.value);
        return writer.object(static_cast<char>(0x80 | (width - 1)) + bigEndian(uid.value, width));
      }
      std::uint64_t operator()(const PropertyData& data) const {
        return writer.object(marker(0x4, data.size()) + std::string(data.begin(), data.end()));
      }
      std::uint64_t operator()(const PropertyArray& array) const { return writer.add(array); }
      std::uint64_t operator()(const PropertyDictionary& dictionary) const {
        return writer.add(dictionary);
      }
    };
    return std::visit(Adder{*this}, value.value);
  }

  int referenceSize_ = 1;
  std::string list_ = "bplist00";
  std::vector<std::uint64_t> offsets_;
  std::unordered_map<std::string_view, std::uint64_t> texts_;
};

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
// negative when in eight; a negative one written in sixteen reaches libplist in eight
// (BinaryForLibplist).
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

namespace {

// What the bytes are to libplist (converted when they are XML in another encoding), and whether it
// may be handed them.
struct ForLibplist {
  std::string converted;
  std::optional<std::string_view> bytes;
  PlistCheck::Verdict verdict = PlistCheck::Verdict::unreadable;
};

void prepare(std::string_view bytes, ForLibplist& input) {
  input.bytes = MarkedXml::forLibplist(bytes, input.converted);
  if (!input.bytes) {
    return;
  }
  input.verdict = input.bytes->size() > std::numeric_limits<std::uint32_t>::max()
                      ? PlistCheck::Verdict::pastTheBounds
                      : PlistCheck::verdict(*input.bytes, PlistCheck::smallList);
}

}  // namespace

bool PlistCodec::isPastTheBounds(std::string_view bytes) {
  ForLibplist input;
  prepare(bytes, input);
  return input.verdict == PlistCheck::Verdict::pastTheBounds;
}

std::optional<PropertyValue> PlistCodec::read(std::string_view bytes) {
  ForLibplist input;
  prepare(bytes, input);
  if (input.verdict != PlistCheck::Verdict::acceptable) {
    return std::nullopt;
  }
  bytes = *input.bytes;
  std::string mended;
  bytes = BinaryForLibplist::mended(bytes, mended);
  if (!mended.empty() && !PlistCheck::acceptable(mended, PlistCheck::smallList)) {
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

std::string PlistCodec::binary(const PropertyDictionary& dictionary) {
  return BinaryWriter(dictionary).write(dictionary);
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
