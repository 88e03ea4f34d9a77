/*
 * Turns a downloaded archive into an unpacked bundle that is checked and ready to replace the
 * installed one, and words each refusal for the user. stageUpdate runs its checks in order and
 * returns at the first that fails: signature, a fresh locked update folder, the disk's folder
 * exchange, unpacking, then the single bundle and its version. A refusal returns a new
 * StagedUpdate, so the folder made so far goes with the local one and UpdateFolder's destructor
 * removes it. At install time, whyNotReplace repeats the identity and version check against what
 * then stands at the installed path.
 */
#include "desktop/UpdateStaging.h"

#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "desktop/ArchiveUnpacker.h"
#include "desktop/UpdateFeed.h"
#include "desktop/UpdateSignature.h"
#include "engine/UnicodeText.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

// The leading space lets it follow a sentence's full stop.
const std::string notInstalled = " It was not installed.";

// The one bundle at the top of an unpacked archive.
std::optional<fs::path> bundleIn(const fs::path& folder) {
  std::optional<fs::path> found;
  std::error_code error;
  // An unreadable folder leaves the iterator at its end, so nothing is found.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".app") {
      continue;
    }
    // A second .app entry, one that is not a folder, or a link gives no bundle; the link is
    // checked on its own because is_directory follows links.
    if (found || !entry.is_directory(error) || entry.is_symlink(error)) {
      return std::nullopt;
    }
    found = entry.path();
  }
  return found;
}

// Whether the bundle's Info.plist names a program in Contents/MacOS that is a regular file its
// owner may run (not a link, whose target could change after the check).
bool hasItsProgram(const fs::path& bundle, const std::string& executable) {
  // These names would point at the MacOS folder itself, at its parent or elsewhere, so they are
  // refused before any path is built.
  if (executable.empty() || executable == "." || executable == ".." ||
      executable.find('/') != std::string::npos) {
    return false;
  }
  const fs::path program = bundle / "Contents" / "MacOS" / executable;
  struct stat status {};
  // lstat reports a link as a link, so a symbolic link fails S_ISREG.
  return ::lstat(program.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & S_IXUSR) != 0;
}

// A build version that is not one counts as below every one, so that a copy that somehow holds
// one can still be updated.
BuildVersion orderOf(const std::string& version) {
  // An empty BuildVersion compares as all zeros, so "abc" orders like "0", below any version with
  // a nonzero part.
  return parseBuildVersion(version).value_or(BuildVersion{});
}

StagedUpdate refused(std::string why) {
  StagedUpdate staged;
  staged.refusal = std::move(why);
  return staged;
}

// That the bundle holds another build than the announced one. Where the two read the same as a
// sentence shows them, it says what differs rather than name the same text twice as different.
std::string notTheAnnouncedVersion(std::string_view held, std::string_view announced) {
  const std::string heldShown = shownInASentence(held);
  const std::string announcedShown = shownInASentence(announced);
  std::string why = "The update holds build " + heldShown +
                    ", which is not the version the list of updates announced (" + announcedShown +
                    ")";
  // Example: held " 12" and announced "12" both show "12"; once trimmed they match, so the
  // white-space reason is added.
  if (heldShown == announcedShown) {
    why += trimmingWhitespace(held) == trimmingWhitespace(announced)
               ? ": the two differ in white space at their ends"
               : ": the two differ in characters that are not shown";
  }
  return why + "." + notInstalled;
}

// Why the unpacked bundle may not be installed over the running program.
std::optional<std::string> whyNotInstall(const StagingRequest& request, const fs::path& bundle,
                                         const BundleVersion& version) {
  if (version.identifier != request.identifier) {
    return "The update does not hold Velmora." + notInstalled;
  }
  const auto held = parseBuildVersion(version.version);
  // The newer check comes first, so an older or equal build gets that reason even when it also
  // differs from the announced one.
  if (held && *held <= orderOf(request.runningVersion)) {
    return "The update holds version " + shownVersion(version.displayVersion, version.version) +
           ", which is not newer than this one." + notInstalled;
  }
  // The texts must match exactly, so "1.2.0" against an announced "1.2" is refused even though the
  // two versions compare equal.
  if (!held || version.version != request.announcedVersion) {
    return notTheAnnouncedVersion(version.version, request.announcedVersion);
  }
  if (!hasItsProgram(bundle, version.executable)) {
    return "The update's program is missing or cannot be run." + notInstalled;
  }
  return std::nullopt;
}

}  // namespace

StagedUpdate stageUpdate(const StagingRequest& request) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(request.archive.data()),
                               request.archive.size());
  // The signature is checked before anything touches the disk, so a refused archive leaves no
  // folder behind.
  const SignatureVerdict verdict = verifyEd25519(request.publicKey, request.signature, bytes);
  if (verdict != SignatureVerdict::good) {
    return refused(describe(verdict));
  }
  // Folders that no running copy holds are removed before a new one is made beside them.
  removeStaleUpdateFolders(request.installed);
  StagedUpdate staged;
  std::error_code error;
  staged.folder = UpdateFolder::makeBeside(request.installed, error);
  if (!staged.folder) {
    return refused(refusalOfUpdateFolder(request.installed, error, notInstalled));
  }
  // This is checked before unpacking, so a disk that cannot exchange folders costs no unpack.
  if (!exchangesFolders(staged.folder->path(), request.rename)) {
    return refused(refusalOf(SwapOutcome::notSupported));
  }
  const Unpacked unpacked = unpackArchive(bytes, staged.folder->path());
  if (!unpacked.ok) {
    return refused(unpacked.refusal + notInstalled);
  }
  const auto bundle = bundleIn(staged.folder->path());
  const auto version = bundle ? readBundleVersion(*bundle) : std::nullopt;
  if (!version) {
    return refused("The update does not hold Velmora." + notInstalled);
  }
  if (auto why = whyNotInstall(request, *bundle, *version)) {
    return refused(std::move(*why));
  }
  // Only the success path keeps staged, and with it the locked folder, until the caller drops it.
  staged.bundle = *bundle;
  staged.version = *version;
  return staged;
}

std::string refusalOfUpdateFolder(const fs::path& installed, std::error_code error,
                                  std::string_view consequence) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
      error == std::errc::read_only_file_system) {
    return "Velmora cannot write to the folder that holds it (" + installed.parent_path().string() +
           "), so it cannot put an update in place. Ask the owner of that folder to update it, or "
           "move Velmora to a folder you can write." +
           std::string(consequence);
  }
  // Quota exhaustion has no std::errc value, so EDQUOT is compared in the system category.
  if (error == std::errc::no_space_on_device ||
      error == std::error_code(EDQUOT, std::system_category())) {
    return "There is no room beside Velmora to unpack the update." + std::string(consequence);
  }
  return "Velmora could not make a folder beside itself to unpack the update (" + error.message() +
         ")." + std::string(consequence);
}

std::string refusalOf(SwapOutcome outcome) {
  switch (outcome) {
    case SwapOutcome::swapped:
      return {};
    case SwapOutcome::notSupported:
      return "The disk that holds Velmora cannot swap two folders in one step, so an update "
             "stopped midway could leave no Velmora at all. Download the new version and put it "
             "in place yourself." +
             notInstalled;
    // A failed swap falls through to the general message, as does any value outside the
    // enumerators.
    case SwapOutcome::failed:
      break;
  }
  return "The update could not be put in the place of this copy of Velmora." + notInstalled;
}

std::optional<std::string> whyNotReplace(const fs::path& installed, const BundleVersion& update) {
  const auto standing = readBundleVersion(installed);
  if (!standing || standing->identifier != update.identifier) {
    return std::string(
        "Velmora is no longer where it was installed. The update was not installed.");
  }
  // An update at the same build as the one standing there is refused too: 13 over 13 gives 13 <=
  // 13.
  if (orderOf(update.version) <= orderOf(standing->version)) {
    return "Velmora " + standing->displayVersion +
           " was put in its place meanwhile, which is not older than the update. The update was "
           "not installed.";
  }
  return std::nullopt;
}

}  // namespace velmora::desktop
