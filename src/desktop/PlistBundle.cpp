/*
 * Reads an application bundle's Info.plist once, in the constructor, into a dictionary that every
 * later lookup searches. Parsing goes through PlistCodec::read, and a top value that is not a
 * dictionary leaves the bundle without values.
 */
#include "desktop/PlistBundle.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "desktop/PlistCodec.h"

namespace velmora::desktop {
namespace fs = std::filesystem;

std::optional<PropertyDictionary> readPropertyListDictionary(std::string_view bytes) {
  auto value = PlistCodec::read(bytes);
  // The value is absent when the bytes were refused or unreadable; a top value of any other kind
  // also gives no dictionary.
  auto* dictionary = value ? std::get_if<PropertyDictionary>(&value->value) : nullptr;
  if (!dictionary) {
    return std::nullopt;
  }
  return std::move(*dictionary);
}

PlistBundle::PlistBundle(fs::path folder) : folder_(std::move(folder)) {
  std::ifstream file(folder_ / "Contents" / "Info.plist", std::ios::binary);
  // A missing file leaves info_ empty, so every lookup answers nullopt.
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
  // For example, /apps/Foo.app/Contents/MacOS/foo gives the bundle /apps/Foo.app, while
  // /usr/bin/foo gives /usr/bin.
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
