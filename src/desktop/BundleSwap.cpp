/*
 * Replaces an installed bundle by exchanging it atomically with a replacement through renameat2,
 * checks whether a folder's file system supports that exchange, reads a bundle's identity from its
 * Info.plist, and replaces the process with a bundle's executable. The rename call is passed in,
 * returning zero or an errno value.
 */
#include "desktop/BundleSwap.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "desktop/PlistBundle.h"

namespace velmora::desktop {

namespace fs = std::filesystem;

std::optional<BundleVersion> readBundleVersion(const fs::path& bundle) {
  std::error_code error;
  const auto bytes = fs::file_size(bundle / "Contents" / "Info.plist", error);
  // A missing, empty or over-1-MiB Info.plist is refused before it is parsed.
  if (error || bytes == 0 || bytes > (1u << 20)) {
    return std::nullopt;
  }
  const PlistBundle info(bundle);  // through the reader that refuses what libplist cannot take
  auto identifier = info.infoText("CFBundleIdentifier");
  auto version = info.infoText("CFBundleVersion");
  // The identifier and version must be present and non-empty; the display version and executable
  // default to empty.
  if (!identifier || !version || identifier->empty() || version->empty()) {
    return std::nullopt;
  }
  auto display = info.infoText("CFBundleShortVersionString");
  auto executable = info.infoText("CFBundleExecutable");
  return BundleVersion{std::move(*identifier), std::move(*version), display.value_or(std::string()),
                       executable.value_or(std::string())};
}

int systemRename(const fs::path& from, const fs::path& to, unsigned flags) {
  // Returns 0 on success, else the errno that the call set.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

SwapOutcome swapInBundle(const fs::path& installed, const fs::path& replacement,
                         const RenameCall& rename) {
  if (const int failure = rename(installed, replacement, RENAME_EXCHANGE); failure != 0) {
    // EINVAL or ENOSYS mean the exchange is unavailable here; any other error is a plain failure.
    return failure == EINVAL || failure == ENOSYS ? SwapOutcome::notSupported : SwapOutcome::failed;
  }
  // The old bundle now stands where the replacement was.
  std::error_code error;
  // Removal errors are ignored, since the swap has already happened.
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
  // Only a refused exchange reports false: success, or any other error, counts as support.
  return failure != EINVAL && failure != ENOSYS;
}

void relaunchInto(const fs::path& bundle, const std::vector<std::string>& arguments) {
  const auto version = readBundleVersion(bundle);
  // An executable name with a slash could point outside Contents/MacOS, so it is refused; any
  // refusal simply returns.
  if (!version || version->executable.empty() ||
      version->executable.find('/') != std::string::npos) {
    return;
  }
  const fs::path program = bundle / "Contents" / "MacOS" / version->executable;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // argv points into the strings in words, which must outlive the exec call, and it ends with the
  // null pointer that execv needs.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
}

}  // namespace velmora::desktop
