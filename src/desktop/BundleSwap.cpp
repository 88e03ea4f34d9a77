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

int systemRename(const fs::path& from, const fs::path& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

SwapOutcome swapInBundle(const fs::path& installed, const fs::path& replacement,
                         const RenameCall& rename) {
  if (const int failure = rename(installed, replacement, RENAME_EXCHANGE); failure != 0) {
    return failure == EINVAL || failure == ENOSYS ? SwapOutcome::notSupported : SwapOutcome::failed;
  }
  // The old bundle now stands where the replacement was.
  std::error_code error;
  fs::remove_all(replacement, error);
  return SwapOutcome::swapped;
}

bool exchangesFolders(const fs::path& folder, const RenameCall& rename) {
  const fs::path first = folder / ".exchange-a";
  const fs::path second = folder / ".exchange-b";
  std::error_code error;
  const bool made = fs::create_directory(first, error) && fs::create_directory(second, error);
  // Folders that cannot be made say nothing of the file system; the unpack then fails on its own.
  const int failure = made ? rename(first, second, RENAME_EXCHANGE) : 0;
  fs::remove(first, error);
  fs::remove(second, error);
  return failure != EINVAL && failure != ENOSYS;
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
