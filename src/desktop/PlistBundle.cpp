#include "desktop/PlistBundle.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "desktop/PlistCheck.h"

namespace velmora::desktop {
namespace fs = std::filesystem;
namespace {

struct PlistFree {
  void operator()(void* node) const { plist_free(node); }
};

std::optional<PropertyValue> valueOf(plist_t node, int depth);

// Deep nesting in an outside file is cut short rather than followed down the stack.
constexpr int deepest = 64;

std::optional<PropertyValue> valueOf(plist_t node, int depth) {
  if (depth > deepest) {
    return std::nullopt;
  }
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
      return PropertyValue{std::string(text ? text : "", text ? length : 0)};
    }
    case PLIST_ARRAY: {
      PropertyArray array;
      for (std::uint32_t i = 0, count = plist_array_get_size(node); i < count; ++i) {
        if (auto value = valueOf(plist_array_get_item(node, i), depth + 1)) {
          array.push_back(std::move(*value));
        }
      }
      return PropertyValue{std::move(array)};
    }
    case PLIST_DICT: {
      PropertyDictionary dictionary;
      plist_dict_iter iterator = nullptr;
      plist_dict_new_iter(node, &iterator);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (!key) {
          break;
        }
        if (auto value = valueOf(item, depth + 1)) {
          dictionary.emplace(key, std::move(*value));
        }
        std::free(key);
      }
      std::free(iterator);
      return PropertyValue{std::move(dictionary)};
    }
    default:
      return std::nullopt;  // dates and data are not read from an Info.plist
  }
}

}  // namespace

std::optional<PropertyDictionary> readPropertyListDictionary(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu || !PlistCheck::acceptable(bytes)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  std::unique_ptr<void, PlistFree> owned(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    return std::nullopt;
  }
  auto value = valueOf(root, 0);
  if (!value) {
    return std::nullopt;
  }
  return std::get<PropertyDictionary>(std::move(value->value));
}

PlistBundle::PlistBundle(fs::path folder) : folder_(std::move(folder)) {
  std::ifstream file(folder_ / "Contents" / "Info.plist", std::ios::binary);
  if (!file) {
    return;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (auto dictionary = readPropertyListDictionary(bytes.str())) {
    info_ = std::move(*dictionary);
  }
}

PlistBundle PlistBundle::mainBundle(const fs::path& executable) {
  const fs::path folder = executable.parent_path();
  if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents") {
    return PlistBundle(folder.parent_path().parent_path());
  }
  return PlistBundle(folder);
}

fs::path PlistBundle::executablePath() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : path;
}

std::string PlistBundle::bundlePath() const {
  return folder_.string();
}

std::optional<std::string> PlistBundle::bundleIdentifier() const {
  return infoText("CFBundleIdentifier");
}

std::optional<PropertyValue> PlistBundle::infoValue(std::string_view key) const {
  const auto found = info_.find(std::string(key));
  if (found == info_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace velmora::desktop
