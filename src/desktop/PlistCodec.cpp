#include "desktop/PlistCodec.h"

#include <plist/plist.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "desktop/PlistCheck.h"

namespace velmora::desktop {

namespace {

using Milliseconds = std::chrono::milliseconds;

// Property-list dates count seconds from the start of 2001 (UTC).
constexpr std::chrono::sys_days referenceDate{std::chrono::year{2001} / 1 / 1};
constexpr std::int64_t earliestMilliseconds =
    static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min()) * 1000;
constexpr std::int64_t latestMilliseconds =
    static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) * 1000;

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

std::int64_t millisecondsSinceReference(PropertyDate date) {
  auto since = std::chrono::round<Milliseconds>(date - referenceDate).count();
  return std::clamp(static_cast<std::int64_t>(since), earliestMilliseconds, latestMilliseconds);
}

PropertyDate dateAt(std::int64_t milliseconds) {
  return std::chrono::time_point_cast<PropertyDate::duration>(referenceDate +
                                                              Milliseconds(milliseconds));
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
    return {dateAt(millisecondsSinceReference(*date))};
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

plist_t dateNode(PropertyDate date) {
  std::int64_t milliseconds = millisecondsSinceReference(date);
  // Seconds and microseconds with the same sign, so that their sum is the date.
  return plist_new_date(static_cast<std::int32_t>(milliseconds / 1000),
                        static_cast<std::int32_t>(milliseconds % 1000 * 1000));
}

plist_t nodeOf(const PropertyValue& value) {
  struct Maker {
    plist_t operator()(bool truth) const { return plist_new_bool(truth ? 1 : 0); }
    plist_t operator()(std::int64_t number) const {
      return plist_new_uint(static_cast<std::uint64_t>(number));  // stored as 64 signed bits
    }
    plist_t operator()(double number) const { return plist_new_real(number); }
    plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
    plist_t operator()(PropertyDate date) const { return dateNode(date); }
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

// Reading: property-list nodes to our values; kinds we do not keep are left out.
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

PropertyArray arrayOf(plist_t node) {
  PropertyArray array;
  for (std::uint32_t i = 0, count = plist_array_get_size(node); i < count; ++i) {
    if (auto value = valueOf(plist_array_get_item(node, i))) {
      array.push_back(std::move(*value));
    }
  }
  return array;
}

PropertyDate dateOf(plist_t node) {
  std::int32_t seconds = 0;
  std::int32_t microseconds = 0;
  plist_get_date_val(node, &seconds, &microseconds);
  // The library gives whole seconds rounded toward zero and the size of the fraction, which it
  // may leave a microsecond short; dates are written to the millisecond, so round to that.
  double total = static_cast<double>(std::abs(static_cast<std::int64_t>(seconds))) * 1e6 +
                 std::abs(microseconds);
  auto milliseconds = static_cast<std::int64_t>(std::llround(total / 1000.0));
  return dateAt(seconds < 0 ? -milliseconds : milliseconds);
}

std::optional<PropertyValue> valueOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t truth = 0;
      plist_get_bool_val(node, &truth);
      return PropertyValue{truth != 0};
    }
    case PLIST_UINT: {
      std::uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return PropertyValue{static_cast<std::int64_t>(number)};
    }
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
      return PropertyValue{dateOf(node)};
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
      return PropertyValue{bytes ? PropertyData(bytes, bytes + length) : PropertyData()};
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
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() || !PlistCheck::acceptable(bytes)) {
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
