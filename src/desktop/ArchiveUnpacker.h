#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velmora::desktop {

// What became of an archive: unpacked whole, or refused with the reason.
struct Unpacked {
  bool ok = false;
  std::string refusal;  // empty when unpacked
};

// Unpacks a zip or (compressed) tar archive held in memory into an existing empty folder. Only
// folders, regular files and links within the folder are made; permissions are kept without
// set-user or set-group bits. An entry with an absolute path, a ".." part, a link that leads
// outside the folder, or of any other kind (devices, pipes, sockets) refuses the whole archive;
// what was unpacked before it stays for the caller to remove with the folder.
Unpacked unpackArchive(std::span<const std::uint8_t> archive, const std::filesystem::path& folder);

}  // namespace velmora::desktop
