#include "desktop/ArchiveUnpacker.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

struct ReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};

// The entry's path inside the folder, when it is a plain relative path without "..".
std::optional<fs::path> inside(const char* name) {
  if (name == nullptr || *name == '\0' || *name == '/') {
    return std::nullopt;
  }
  fs::path path;
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") {
      return std::nullopt;
    }
    if (part != "." && !part.empty()) {
      path /= part;
    }
  }
  if (path.empty()) {
    return std::nullopt;
  }
  return path;
}

// Whether a symbolic link at `at` (inside the folder) pointing to `target` stays inside it.
bool staysInside(const fs::path& at, const char* target) {
  if (target == nullptr || *target == '\0' || *target == '/') {
    return false;
  }
  const fs::path resolved = (at.parent_path() / target).lexically_normal();
  return !resolved.empty() && *resolved.begin() != ".." && !resolved.is_absolute();
}

Unpacked refused(std::string why) {
  return {false, std::move(why)};
}

// Checks one entry and points it at its place under the folder; the reason when it is refused.
std::optional<std::string> place(archive_entry* entry, const fs::path& folder) {
  const char* name = archive_entry_pathname(entry);
  const auto path = inside(name);
  if (!path) {
    return std::string("The update holds an entry outside its folder: ") + (name ? name : "");
  }
  if (const char* linked = archive_entry_hardlink(entry)) {
    const auto target = inside(linked);
    if (!target) {
      return "The update holds a link that leads outside its folder: " + path->string();
    }
    archive_entry_set_hardlink(entry, (folder / *target).c_str());
  } else {
    switch (archive_entry_filetype(entry)) {
      case AE_IFREG:
      case AE_IFDIR:
        break;
      case AE_IFLNK:
        if (!staysInside(*path, archive_entry_symlink(entry))) {
          return "The update holds a link that leads outside its folder: " + path->string();
        }
        break;
      default:
        return "The update holds an entry that is neither a file, a folder nor a link: " +
               path->string();
    }
  }
  archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
  archive_entry_set_pathname(entry, (folder / *path).c_str());
  return std::nullopt;
}

}  // namespace

Unpacked unpackArchive(std::span<const std::uint8_t> bytes, const fs::path& folder) {
  std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
  if (!reader || !writer) {
    return refused("The update could not be unpacked.");
  }
  archive_read_support_format_zip(reader.get());
  archive_read_support_format_tar(reader.get());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_filter_bzip2(reader.get());
  // Paths are checked above and made absolute under the folder; these refuse what slips by,
  // such as writing through a link made earlier in the archive.
  archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                        ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return refused("The update is not an archive that can be unpacked.");
  }
  const fs::path root = fs::absolute(folder).lexically_normal();
  bool any = false;
  while (true) {
    archive_entry* entry = nullptr;
    const int read = archive_read_next_header(reader.get(), &entry);
    if (read == ARCHIVE_EOF) {
      break;
    }
    if (read != ARCHIVE_OK) {
      return refused("The update's archive is damaged.");
    }
    if (auto why = place(entry, root)) {
      return refused(std::move(*why));
    }
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
      const char* why = archive_error_string(writer.get());
      return refused(std::string("The update could not be unpacked: ") + (why ? why : ""));
    }
    if (archive_entry_size(entry) > 0) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      int status = ARCHIVE_OK;
      while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) ==
             ARCHIVE_OK) {
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
          return refused("The update could not be written to disk.");
        }
      }
      if (status != ARCHIVE_EOF) {
        return refused("The update's archive is damaged.");
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      return refused("The update could not be written to disk.");
    }
    any = true;
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return refused("The update could not be written to disk.");
  }
  if (!any) {
    return refused("The update's archive is empty.");
  }
  return {true, {}};
}

}  // namespace velmora::desktop
