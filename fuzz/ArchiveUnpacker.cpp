#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "desktop/ArchiveUnpacker.h"

namespace fs = std::filesystem;

// Each input is unpacked into a fresh folder inside a sandbox folder; nothing may appear beside
// that folder, whatever the archive says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string sandbox = (fs::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
  if (::mkdtemp(sandbox.data()) == nullptr) {
    return 0;
  }
  const fs::path into = fs::path(sandbox) / "into";
  fs::create_directory(into);
  velmora::desktop::unpackArchive({data, size}, into);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sandbox, error)) {
    if (entry.path() != into) {
      std::abort();  // something escaped the folder
    }
  }
  fs::remove_all(sandbox, error);
  return 0;
}
