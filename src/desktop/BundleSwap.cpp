#include "desktop/BundleSwap.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "desktop/PlistBundle.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

// Moves `from` to `to`, which must not exist; the two renames of the fallback go through here.
bool moveAside(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<BundleVersion> readBundleVersion(const fs::path& bundle) {
  std::error_code error;
  const auto bytes = fs::file_size(bundle / "Contents" / "Info.plist", error);
  if (error || bytes == 0 || bytes > (1u << 20)) {
    return std::nullopt;
  }
  const PlistBundle info(bundle);  // through the reader that refuses what libplist cannot take
  auto identifier = info.infoText("CFBundleIdentifier");
  auto version = info.infoText("CFBundleVersion");
  if (!identifier || !version || identifier->empty() || version->empty()) {
    return std::nullopt;
  }
  auto display = info.infoText("CFBundleShortVersionString");
  auto executable = info.infoText("CFBundleExecutable");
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
