#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "desktop/ArchiveUnpacker.h"

namespace fs = std::filesystem;

namespace {

// An input that starts with this line is a list of entries to make a tar archive of, one a line:
// "d PATH" a folder, "f PATH TEXT" a file, "l PATH TARGET" a link, "h PATH TARGET" a hard link.
// Chains of links are then a few bytes away for the fuzzer, where in an archive's own bytes they
// are behind headers and checksums.
constexpr std::string_view listHeader = "entries\n";
constexpr std::size_t mostListedEntries = 64;

std::string tarOf(std::string_view list) {
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                 archive_write_free);
  archive_write_set_format_pax_restricted(writer.get());
  std::vector<char> buffer((std::size_t{1} << 20) + list.size() * 4);
  std::size_t used = 0;
  archive_write_open_memory(writer.get(), buffer.data(), buffer.size(), &used);
  std::istringstream lines{std::string(list)};
  std::string line;
  for (std::size_t count = 0; count < mostListedEntries && std::getline(lines, line); ++count) {
    std::istringstream words(line);
    std::string kind, path, rest;
    words >> kind >> path;
    std::getline(words >> std::ws, rest);
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        archive_entry_free);
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_perm(entry.get(), 0755);
    if (kind == "d") {
      archive_entry_set_filetype(entry.get(), AE_IFDIR);
    } else if (kind == "l") {
      archive_entry_set_filetype(entry.get(), AE_IFLNK);
      archive_entry_set_symlink(entry.get(), rest.c_str());
    } else if (kind == "h") {
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_set_hardlink(entry.get(), rest.c_str());
    } else {
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(rest.size()));
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
      continue;
    }
    if (kind == "f") {
      archive_write_data(writer.get(), rest.data(), rest.size());
    }
  }
  archive_write_close(writer.get());
  return std::string(buffer.data(), used);
}

// Whether `place` is `top` or lies under it.
bool within(const fs::path& place, const fs::path& top) {
  auto at = place.begin();
  for (const fs::path& part : top) {
    if (at == place.end() || *at != part) {
      return false;
    }
    ++at;
  }
  return true;
}

// Every link that the system can follow leads inside the top-level folder that holds it, as the
// system's own realpath() follows it.
void checkLinks(const fs::path& into) {
  char* real = ::realpath(into.c_str(), nullptr);
  if (real == nullptr) {
    return;
  }
  const fs::path root(real);
  std::free(real);
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(into, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (!it->is_symlink(error)) {
      continue;
    }
    const fs::path relative = it->path().lexically_relative(into);
    const fs::path top = relative.has_parent_path() ? root / *relative.begin() : root;
    char* followed = ::realpath(it->path().c_str(), nullptr);
    if (followed == nullptr) {
      continue;  // leads nowhere the system can reach
    }
    const bool inside = within(fs::path(followed), top);
    std::free(followed);
    if (!inside) {
      std::abort();  // an unpacked link leads out of its folder
    }
  }
}

// The files made hold no more than the bound, whether the archive was taken or not: each by its
// size, holes included, as a copy that does not keep them would write it; a file with several
// names counts once.
void checkBytes(const fs::path& into, std::uint64_t bound) {
  std::uint64_t bytes = 0;
  std::set<std::pair<dev_t, ino_t>> counted;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(into, error); !error && it != fs::end(it);
       it.increment(error)) {
    struct stat status {};
    if (::lstat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        counted.insert({status.st_dev, status.st_ino}).second) {
      bytes += static_cast<std::uint64_t>(status.st_size);
    }
  }
  if (bytes > bound) {
    std::abort();
  }
}

}  // namespace

// Each input is unpacked into a fresh folder inside a sandbox folder; nothing may appear beside
// that folder, no more bytes than the bound within it, no link of an archive that was taken may
// lead out, and no refusal may name the folder, whatever the archive says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string sandbox = (fs::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
  if (::mkdtemp(sandbox.data()) == nullptr) {
    return 0;
  }
  const fs::path into = fs::path(sandbox) / "into";
  fs::create_directory(into);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Bounds of a few MiB keep each run quick; refusing above them is the same at any size.
  const velmora::desktop::UnpackBounds bounds{std::uint64_t{8} << 20, 1000};
  velmora::desktop::Unpacked unpacked;
  if (input.starts_with(listHeader)) {
    const std::string archive = tarOf(input.substr(listHeader.size()));
    unpacked = velmora::desktop::unpackArchive(
        {reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()}, into, bounds);
  } else {
    unpacked = velmora::desktop::unpackArchive({data, size}, into, bounds);
  }
  if (unpacked.refusal.find(fs::path(sandbox).filename().string()) != std::string::npos) {
    std::abort();  // a refusal names the folder, which tells the user nothing
  }
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sandbox, error)) {
    if (entry.path() != into) {
      std::abort();  // something escaped the folder
    }
  }
  checkBytes(into, bounds.bytes);
  if (unpacked.ok) {
    checkLinks(into);
  }
  fs::remove_all(sandbox, error);
  return 0;
}
