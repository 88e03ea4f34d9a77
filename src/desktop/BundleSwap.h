#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::desktop {

// The values of a bundle's Info.plist that an update is checked by.
struct BundleVersion {
  std::string identifier;      // CFBundleIdentifier
  std::string version;         // CFBundleVersion
  std::string displayVersion;  // CFBundleShortVersionString
};

// Reads them from <bundle>/Contents/Info.plist (XML or binary); nothing when the file cannot be
// read or lacks the identifier or the version.
std::optional<BundleVersion> readBundleVersion(const std::filesystem::path& bundle);

// Puts `replacement` in the place of `installed` in one step, so that whatever stops the process
// meanwhile, the installed path holds either the old bundle or the new one, each whole. The old
// bundle is then removed. Both must be on the same file system. False, with the old bundle in
// place, when the swap could not be made.
bool swapInBundle(const std::filesystem::path& installed, const std::filesystem::path& replacement);

}  // namespace velmora::desktop
