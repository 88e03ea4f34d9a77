#include "desktop/PlistDefaults.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

namespace velmora::desktop {
namespace fs = std::filesystem;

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

std::string mendedText(std::string_view text) {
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
PropertyValue normalized(PropertyValue value);

PropertyDictionary normalized(PropertyDictionary dictionary) {
  PropertyDictionary result;
  for (auto& [key, value] : dictionary) {
    result.insert_or_assign(mendedText(key), normalized(std::move(value)));
  }
  return result;
}

PropertyValue normalized(PropertyValue value) {
  if (auto* text = std::get_if<std::string>(&value.value)) {
    return {mendedText(*text)};
  }
  if (auto* date = std::get_if<PropertyDate>(&value.value)) {
    return {dateAt(millisecondsSinceReference(*date))};
  }
  if (auto* array = std::get_if<PropertyArray>(&value.value)) {
    for (auto& element : *array) {
      element = normalized(std::move(element));
    }
    return value;
  }
  if (auto* dictionary = std::get_if<PropertyDictionary>(&value.value)) {
    return {normalized(std::move(*dictionary))};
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
      dictionary.insert_or_assign(mendedText(key), std::move(*value));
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
      return PropertyValue{mendedText(std::string_view(text ? text : "", text ? length : 0))};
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

std::optional<std::string> contentsOf(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

// Puts the bytes in place of the file's contents, or leaves the file as it was.
bool replaceContents(const fs::path& file, const char* bytes, std::size_t size) {
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  std::string temporary = file.string() + ".XXXXXX";
  int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) {
    return false;
  }
  bool written = writeAll(descriptor, bytes, size) && ::fsync(descriptor) == 0;
  written = ::close(descriptor) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolder(file.parent_path());
  return true;
}

}  // namespace

PlistDefaults::PlistDefaults(fs::path folder, std::string domain)
    : folder_(std::move(folder)), file_(folder_ / (domain + ".plist")) {
  load();
}

fs::path PlistDefaults::standardFolder() {
  if (const char* configuration = std::getenv("XDG_CONFIG_HOME");
      configuration && fs::path(configuration).is_absolute()) {
    return fs::path(configuration) / "velmora";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".config" / "velmora";
}

void PlistDefaults::load() {
  auto contents = contentsOf(file_);
  if (!contents) {
    return;  // no file yet
  }
  plist_t root = nullptr;
  if (contents->size() <= std::numeric_limits<std::uint32_t>::max()) {
    plist_from_memory(contents->data(), static_cast<std::uint32_t>(contents->size()), &root);
  }
  PlistPointer owner(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    std::error_code ignored;
    fs::rename(file_, fs::path(file_.string() + ".unreadable"), ignored);
    return;
  }
  values_ = dictionaryOf(root);
}

void PlistDefaults::save() const {
  PlistPointer root(dictionaryNode(values_));
  char* bytes = nullptr;
  std::uint32_t size = 0;
  plist_to_bin(root.get(), &bytes, &size);
  if (!bytes) {
    return;
  }
  // A failed write keeps the previous file; the change stays in memory and the next write
  // carries it.
  replaceContents(file_, bytes, size);
  plist_to_bin_free(bytes);
}

std::optional<PropertyValue> PlistDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto found = values_.find(mendedText(key)); found != values_.end()) {
    return found->second;
  }
  return std::nullopt;
}

void PlistDefaults::set(std::string_view key, PropertyValue value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(mendedText(key), normalized(std::move(value)));
  save();
}

void PlistDefaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (values_.erase(mendedText(key)) > 0) {
    save();
  }
}

}  // namespace velmora::desktop
