#include "desktop/ArchiveUnpacker.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "desktop/LibArchive.h"
#include "desktop/ThreadUtf8Locale.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

struct ReaderDeleter {
  const LibArchive* lib;
  void operator()(archive* reader) const { lib->archive_read_free(reader); }
};
struct WriterDeleter {
  const LibArchive* lib;
  void operator()(archive* writer) const { lib->archive_write_free(writer); }
};

// The entry's path inside the folder, when it is a plain relative path without ".."; empty for
// the folder itself (".", "./").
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
  return path;
}

// Whether `place` is `top` or lies under it; both canonical.
bool within(const fs::path& place, const fs::path& top) {
  return std::mismatch(top.begin(), top.end(), place.begin(), place.end()).first == top.end();
}

// The top-level folder that holds an entry: its first part, or the folder for one at the top.
fs::path topFolderOf(const fs::path& root, const fs::path& path) {
  return path.has_parent_path() ? root / *path.begin() : root;
}

// Whether the link at `path` leads inside its top-level folder as the file system follows it
// now, through the links already made; a part of its target that is not there yet is taken as
// written. A link that cannot be followed (a loop) leads nowhere inside.
bool leadsInside(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path link = root / path;
  const fs::path target = fs::read_symlink(link, error);
  if (error || target.empty() || target.is_absolute()) {
    return false;
  }
  const fs::path resolved = fs::weakly_canonical(link.parent_path() / target, error);
  return !error && within(resolved, topFolderOf(root, path));
}

// Whether the folders on the way to a hard link's target are folders, not links: a link there
// would make the hard link point wherever that link leads.
bool reachedDirectly(const fs::path& root, const fs::path& target) {
  std::error_code error;
  const fs::path folder = (root / target).parent_path();
  return fs::weakly_canonical(folder, error) == folder && !error;
}

std::string outsideLink(const fs::path& path) {
  return "The update holds a link that leads outside its folder: " + path.string() + ".";
}

Unpacked refused(std::string why) {
  return {false, std::move(why)};
}

// Checks one entry and points it at its place under the folder; the reason when it is refused.
std::optional<std::string> place(const LibArchive& lib, archive_entry* entry,
                                 const fs::path& folder) {
  const char* name = lib.archive_entry_pathname(entry);
  const auto path = inside(name);
  if (!path || path->empty()) {
    return std::string("The update holds an entry outside its folder: ") + (name ? name : "") + ".";
  }
  if (const char* linked = lib.archive_entry_hardlink(entry)) {
    const auto target = inside(linked);
    if (!target || target->empty() || !reachedDirectly(folder, *target)) {
      return outsideLink(*path);
    }
    lib.archive_entry_set_hardlink(entry, (folder / *target).c_str());
  } else {
    switch (lib.archive_entry_filetype(entry)) {
      case AE_IFREG:
      case AE_IFDIR:
        break;
      case AE_IFLNK:
        if (const char* target = lib.archive_entry_symlink(entry);
            target == nullptr || *target == '\0' || *target == '/') {
          return outsideLink(*path);
        }
        break;  // judged once made, where the file system follows it
      default:
        return "The update holds an entry that is neither a file, a folder nor a link: " +
               path->string() + ".";
    }
  }
  // Nobody but the owner may change what is installed, and nothing runs as another user.
  lib.archive_entry_set_perm(entry, lib.archive_entry_perm(entry) & 0755);
  lib.archive_entry_set_pathname(entry, (folder / *path).c_str());
  return std::nullopt;
}

std::string tooLarge(const UnpackBounds& bounds) {
  constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
  const std::string bound = bounds.bytes % gibibyte == 0
                                ? std::to_string(bounds.bytes / gibibyte) + " GiB"
                                : std::to_string(bounds.bytes >> 20) + " MiB";
  return "The update unpacks to more than " + bound + ".";
}

const std::string damaged = "The update's archive is damaged.";

// Why the disk took no more of the update. Not libarchive's own words: they name the hidden
// folder the update is unpacked in, which tells the user nothing.
std::string notWritten(const LibArchive& lib, archive* writer) {
  const int error = lib.archive_errno(writer);
  return error > 0 ? "The update could not be written to disk (" +
                         std::generic_category().message(error) + ")."
                   : "The update could not be written to disk.";
}

// Copies the entry's data to disk. Data beyond the size its header states, which the bound has
// counted, is damage, not a failure of the disk.
std::optional<std::string> writeData(const LibArchive& lib, archive* reader, archive* writer,
                                     std::uint64_t statedSize) {
  const void* block = nullptr;
  std::size_t size = 0;
  la_int64_t offset = 0;
  int status = ARCHIVE_OK;
  while ((status = lib.archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
    if (offset < 0 || size > statedSize || static_cast<std::uint64_t>(offset) > statedSize - size) {
      return damaged;
    }
    if (lib.archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
      return notWritten(lib, writer);
    }
  }
  if (status != ARCHIVE_EOF) {
    return damaged;
  }
  return std::nullopt;
}

// The paths an archive's entries have named so far, and the folders that hold them.
class NamedPaths {
 public:
  // Takes an entry's path; false when the archive named it before, as an entry or, unless this
  // one is a folder too, as a folder that holds one. Told not to overwrite, libarchive would skip
  // it without a word, and what is installed would not be what the archive holds.
  bool take(const fs::path& path, bool folder) {
    if (entries_.contains(path) || (!folder && folders_.contains(path))) {
      return false;
    }
    entries_.insert(path);
    if (!folder) {
      nonFolders_.insert(path);
    }
    for (fs::path parent = path.parent_path(); !parent.empty() && folders_.insert(parent).second;
         parent = parent.parent_path()) {
    }
    return true;
  }

  // The file or link named before on the way to `path`, if any: nothing can be made under it.
  std::optional<fs::path> nonFolderAbove(const fs::path& path) const {
    for (fs::path parent = path.parent_path(); !parent.empty(); parent = parent.parent_path()) {
      if (nonFolders_.contains(parent)) {
        return parent;
      }
    }
    return std::nullopt;
  }

  // Whether an earlier entry made `path` as a file or link, which a hard link may then name.
  bool holdsNonFolder(const fs::path& path) const { return nonFolders_.contains(path); }

 private:
  std::set<fs::path> entries_;
  std::set<fs::path> folders_;
  std::set<fs::path> nonFolders_;
};

// What the archive has unpacked so far.
struct Progress {
  std::uint64_t bytesLeft = 0;
  std::uint64_t entries = 0;
  std::vector<fs::path> links;  // to be judged again once all are made
  NamedPaths named;
};

bool isFolder(const LibArchive& lib, archive_entry* entry) {
  return lib.archive_entry_hardlink(entry) == nullptr &&
         lib.archive_entry_filetype(entry) == AE_IFDIR;
}

// Why the entry may not be made where the entries before it have left things: on a path named
// before, beneath a file or link (libarchive would fail with words that name the hidden folder),
// or as a hard link to anything but a file or link made before it.
std::optional<std::string> clashWithEarlier(const LibArchive& lib, archive_entry* entry,
                                            const fs::path& path,
                                            const std::optional<fs::path>& hardLinked,
                                            const fs::path& root, NamedPaths& named) {
  if (const auto above = named.nonFolderAbove(path)) {
    std::error_code error;
    const bool link = fs::is_symlink(fs::symlink_status(root / *above, error));
    return "The update holds an entry beneath a " + std::string(link ? "link" : "file") + ": " +
           path.string() + ".";
  }
  if (hardLinked && !named.holdsNonFolder(*hardLinked)) {
    return "The update holds a hard link to no earlier file: " + path.string() + ".";
  }
  if (!named.take(path, isFolder(lib, entry))) {
    return "The update holds a path more than once: " + path.string() + ".";
  }
  return std::nullopt;
}

// Checks and makes one entry under the folder; the reason when the archive is refused.
std::optional<std::string> unpackEntry(const LibArchive& lib, archive* reader, archive* writer,
                                       archive_entry* entry, const fs::path& root,
                                       const UnpackBounds& bounds, Progress& progress) {
  if (++progress.entries > bounds.entries) {
    return "The update holds more than " + std::to_string(bounds.entries) + " entries.";
  }
  const auto path = inside(lib.archive_entry_pathname(entry));
  if (path && path->empty() && isFolder(lib, entry)) {
    return std::nullopt;  // the folder it unpacks into, as `tar -C folder .` begins
  }
  const char* linked = lib.archive_entry_hardlink(entry);
  const auto hardLinked = linked != nullptr ? inside(linked) : std::nullopt;
  if (auto why = place(lib, entry, root)) {
    return why;
  }
  if (auto why = clashWithEarlier(lib, entry, *path, hardLinked, root, progress.named)) {
    return why;
  }
  // The size as stated, not the bytes the archive holds: a file with holes takes its whole size
  // once copied by anything that does not keep them.
  const auto size = static_cast<std::uint64_t>(lib.archive_entry_size(entry));
  if (lib.archive_entry_size_is_set(entry)) {
    if (size > progress.bytesLeft) {
      return tooLarge(bounds);  // before a byte of it is written
    }
    progress.bytesLeft -= size;
  }
  if (lib.archive_write_header(writer, entry) != ARCHIVE_OK) {
    return notWritten(lib, writer);
  }
  if (size > 0) {
    if (auto why = writeData(lib, reader, writer, size)) {
      return why;
    }
  }
  if (lib.archive_write_finish_entry(writer) != ARCHIVE_OK) {
    return notWritten(lib, writer);
  }
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(root / *path, error))) {
    if (!leadsInside(root, *path)) {
      return outsideLink(*path);
    }
    progress.links.push_back(*path);
  }
  return std::nullopt;
}

}  // namespace

Unpacked unpackArchive(std::span<const std::uint8_t> bytes, const fs::path& folder,
                       UnpackBounds bounds) {
  std::string unloaded;
  const LibArchive* loaded = LibArchive::load(unloaded);
  if (loaded == nullptr) {
    return refused("The update could not be unpacked: " + unloaded + ".");
  }
  const LibArchive& lib = *loaded;
  // libarchive gives names in the thread's locale, which is the process's "C" unless told: names
  // beyond ASCII that the archive marks as UTF-8 could not be given, and came with a warning.
  // Set first, so that it holds until the reader and writer are gone.
  const ThreadUtf8Locale utf8;
  std::unique_ptr<archive, ReaderDeleter> reader(lib.archive_read_new(), {&lib});
  std::unique_ptr<archive, WriterDeleter> writer(lib.archive_write_disk_new(), {&lib});
  if (!reader || !writer) {
    return refused("The update could not be unpacked.");
  }
  lib.archive_read_support_format_zip(reader.get());
  lib.archive_read_support_format_tar(reader.get());
  lib.archive_read_support_filter_gzip(reader.get());
  lib.archive_read_support_filter_xz(reader.get());
  lib.archive_read_support_filter_bzip2(reader.get());
  // Paths are checked above and made absolute under the folder; these refuse what slips by,
  // such as writing through a link made earlier in the archive.
  lib.archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                        ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  if (lib.archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return refused("The update is not an archive that can be unpacked.");
  }
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) {
    return refused("The update could not be unpacked.");
  }
  Progress progress{bounds.bytes, 0, {}, {}};
  while (true) {
    archive_entry* entry = nullptr;
    const int read = lib.archive_read_next_header(reader.get(), &entry);
    if (read == ARCHIVE_EOF) {
      break;
    }
    if (read != ARCHIVE_OK) {
      return refused(damaged);
    }
    if (auto why = unpackEntry(lib, reader.get(), writer.get(), entry, root, bounds, progress)) {
      return refused(std::move(*why));
    }
  }
  if (lib.archive_write_close(writer.get()) != ARCHIVE_OK) {
    return refused(notWritten(lib, writer.get()));
  }
  if (progress.entries == 0) {
    return refused("The update's archive is empty.");
  }
  // A link made later may change where an earlier one leads (a link to "." under its path).
  for (const fs::path& link : progress.links) {
    if (!leadsInside(root, link)) {
      return refused(outsideLink(link));
    }
  }
  return {true, {}};
}

}  // namespace velmora::desktop
