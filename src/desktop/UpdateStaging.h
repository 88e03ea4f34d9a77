#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "desktop/BundleSwap.h"
#include "desktop/UpdateFolder.h"

namespace velmora::desktop {

// What the unpacking of a downloaded update works from, all read on the main thread beforehand.
struct StagingRequest {
  std::filesystem::path installed;       // the installed bundle
  std::string archive;                   // the downloaded archive's bytes
  std::optional<std::string> publicKey;  // the installed bundle's, base64
  std::string signature;                 // the feed's for the archive, base64
  std::string identifier;                // the installed bundle's
  std::string runningVersion;            // the build version of the running program
  std::string announcedVersion;          // the feed item's build version
  RenameCall rename = systemRename;      // how folders are exchanged
};

// An update unpacked and checked, ready to take the installed bundle's place, or why it was
// refused.
struct StagedUpdate {
  std::shared_ptr<UpdateFolder> folder;  // held until the update is installed or dropped
  std::filesystem::path bundle;          // the new bundle inside the folder
  BundleVersion version;
  std::string refusal;  // empty when staged; else what the user is told
};

// Checks the archive's signature, removes stale update folders beside the installed bundle, makes
// a new one, unpacks the archive into it and checks what it holds: one bundle of the installed
// identifier whose build version is the announced one and above the running program's, whose
// program is an executable file. Blocks for as long as that takes; runs on any thread.
StagedUpdate stageUpdate(const StagingRequest& request);

// What the user is told when no update folder could be made beside the installed bundle for the
// error, followed by the consequence (" It was not installed.").
std::string refusalOfUpdateFolder(const std::filesystem::path& installed, std::error_code error,
                                  std::string_view consequence);

// What the user is told when a swap did not put the update in place.
std::string refusalOf(SwapOutcome outcome);

// Why the staged update may not take the place of the bundle that stands there now: nothing when
// that is the same application at a lower build version. Read at install time, since a user may
// have put another copy in the place meanwhile.
std::optional<std::string> whyNotReplace(const std::filesystem::path& installed,
                                         const BundleVersion& update);

}  // namespace velmora::desktop
