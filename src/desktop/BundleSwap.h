#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::desktop {

// The values of a bundle's Info.plist that an update is checked by.
struct BundleVersion {
  std::string identifier;      // CFBundleIdentifier
  std::string version;         // CFBundleVersion
  std::string displayVersion;  // CFBundleShortVersionString
  std::string executable;      // CFBundleExecutable: the program in Contents/MacOS
};

// Reads them from <bundle>/Contents/Info.plist (XML or binary); nothing when the file cannot be
// read or lacks the identifier or the version.
std::optional<BundleVersion> readBundleVersion(const std::filesystem::path& bundle);

// Puts `replacement` in the place of `installed` in one step, so that whatever stops the process
// meanwhile, the installed path holds either the old bundle or the new one, each whole. The old
// bundle is then removed. Both must be on the same file system. False, with the old bundle in
// place, when the swap could not be made.
bool swapInBundle(const std::filesystem::path& installed, const std::filesystem::path& replacement);

// Replaces this process with the program of the bundle (its Info.plist's executable in
// Contents/MacOS), given the arguments after the program's name. Returns only when it could not.
void relaunchInto(const std::filesystem::path& bundle, const std::vector<std::string>& arguments);

}  // namespace velmora::desktop
