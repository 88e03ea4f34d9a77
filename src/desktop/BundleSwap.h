#pragma once

#include <filesystem>
#include <functional>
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

// One rename of a swap, as renameat2 makes it (`flags` 0 or RENAME_EXCHANGE): 0, or the error
// number. Tests put in their own to stop a swap between its steps.
using RenameCall = std::function<int(const std::filesystem::path& from,
                                     const std::filesystem::path& to, unsigned flags)>;
int systemRename(const std::filesystem::path& from, const std::filesystem::path& to,
                 unsigned flags);

// What became of a swap.
enum class SwapOutcome {
  swapped,
  notSupported,  // the file system cannot exchange two folders; nothing was moved
  failed,        // nothing was moved
};

// Puts `replacement` in the place of `installed` by exchanging the two in one step, so that
// whatever stops the process meanwhile, the installed path holds either the old bundle or the new
// one, each whole. The old bundle is then removed. Both must be on the same file system. Where
// that file system cannot exchange two folders nothing is moved: two renames would leave the
// place empty between them, and an empty place has no program left to mend it.
SwapOutcome swapInBundle(const std::filesystem::path& installed,
                         const std::filesystem::path& replacement,
                         const RenameCall& rename = systemRename);

// Whether the file system of `folder` can exchange two folders in one step; tried on two folders
// made in it for the purpose and removed again.
bool exchangesFolders(const std::filesystem::path& folder, const RenameCall& rename = systemRename);

// Replaces this process with the program of the bundle (its Info.plist's executable in
// Contents/MacOS), given the arguments after the program's name. Returns only when it could not.
void relaunchInto(const std::filesystem::path& bundle, const std::vector<std::string>& arguments);

}  // namespace velmora::desktop
