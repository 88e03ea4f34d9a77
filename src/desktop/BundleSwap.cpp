#include "desktop/BundleSwap.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

std::optional<std::string> textOf(plist_t dictionary, const char* key) {
  plist_t node = plist_dict_get_item(dictionary, key);
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
    return std::nullopt;
  }
  char* value = nullptr;
  plist_get_string_val(node, &value);
  if (value == nullptr) {
    return std::nullopt;
  }
  std::string text(value);
  std::free(value);
  return text;
}

// Moves `from` to `to`, which must not exist; the two renames of the fallback go through here.
bool moveAside(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<BundleVersion> readBundleVersion(const fs::path& bundle) {
  std::ifstream file(bundle / "Contents" / "Info.plist", std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() > (1u << 20)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  std::unique_ptr<void, PlistDeleter> owned(root);
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
    return std::nullopt;
  }
  auto identifier = textOf(root, "CFBundleIdentifier");
  auto version = textOf(root, "CFBundleVersion");
  if (!identifier || !version || identifier->empty() || version->empty()) {
    return std::nullopt;
  }
  auto display = textOf(root, "CFBundleShortVersionString");
  auto executable = textOf(root, "CFBundleExecutable");
  return BundleVersion{std::move(*identifier), std::move(*version), display.value_or(std::string()),
                       executable.value_or(std::string())};
}

bool swapInBundle(const fs::path& installed, const fs::path& replacement) {
  std::error_code error;
  if (::renameat2(AT_FDCWD, installed.c_str(), AT_FDCWD, replacement.c_str(), RENAME_EXCHANGE) !=
      0) {
    if (errno != EINVAL && errno != ENOSYS) {
      return false;
    }
    // A file system that cannot exchange: two renames, the old bundle put back if the second
    // fails. A stop between them leaves the old bundle beside its place, under the aside name.
    const fs::path aside = installed.string() + ".old";
    fs::remove_all(aside, error);
    if (!moveAside(installed, aside)) {
      return false;
    }
    if (!moveAside(replacement, installed)) {
      moveAside(aside, installed);
      return false;
    }
    fs::remove_all(aside, error);
    return true;
  }
  // The old bundle now stands where the replacement was.
  fs::remove_all(replacement, error);
  return true;
}

void relaunchInto(const fs::path& bundle, const std::vector<std::string>& arguments) {
  const auto version = readBundleVersion(bundle);
  if (!version || version->executable.empty() ||
      version->executable.find('/') != std::string::npos) {
    return;
  }
  const fs::path program = bundle / "Contents" / "MacOS" / version->executable;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
}

}  // namespace velmora::desktop
