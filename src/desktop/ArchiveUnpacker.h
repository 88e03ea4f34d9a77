#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velmora::desktop {

// Far above a real bundle (some 150 MiB in a few thousand entries), far below what fills a disk.
inline constexpr std::uint64_t maximumUnpackedBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t maximumUnpackedEntries = 100'000;

// What an archive may unpack to at most: bytes of its files together, and entries of any kind.
struct UnpackBounds {
  std::uint64_t bytes = maximumUnpackedBytes;
  std::uint64_t entries = maximumUnpackedEntries;
};

// What became of an archive: unpacked whole, or refused with the reason.
struct Unpacked {
  bool ok = false;
  std::string refusal;  // empty when unpacked
};

// Unpacks a zip or (compressed) tar archive held in memory into an existing empty folder. Only
// folders, regular files and links are made, with their permissions less the set-user,
// set-group, sticky and group or other write bits. Each link must lead, as the file system
// follows it through the links around it, to a place inside the top-level folder that holds it
// (an archive of a bundle holds the bundle's folder at its top: no link leads out of the bundle).
// An entry with an absolute path, a ".." part, a link that leads elsewhere, a hard link through a
// link, or of any other kind (devices, pipes, sockets), a path that an earlier entry named (as
// itself, or, unless both are folders, as a folder on its way), more entries than the bound, files
// whose sizes as their headers state them (holes included) pass the bound of bytes, or data
// beyond what a header states, refuses the whole archive; what was unpacked before it stays for
// the caller to remove with the folder.
Unpacked unpackArchive(std::span<const std::uint8_t> archive, const std::filesystem::path& folder,
                       UnpackBounds bounds = {});

}  // namespace velmora::desktop
