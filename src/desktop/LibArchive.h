#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace velmora::desktop {

// The calls of libarchive that unpacking an update makes.
// clang-format off
#define VELMORA_LIBARCHIVE_CALLS(call)      \
  call(archive_read_new)                    \
  call(archive_read_free)                   \
  call(archive_read_support_format_zip)     \
  call(archive_read_support_format_tar)     \
  call(archive_read_support_filter_gzip)    \
  call(archive_read_support_filter_xz)      \
  call(archive_read_support_filter_bzip2)   \
  call(archive_read_open_memory)            \
  call(archive_read_next_header)            \
  call(archive_read_data_block)             \
  call(archive_write_disk_new)              \
  call(archive_write_disk_set_options)      \
  call(archive_write_header)                \
  call(archive_write_data_block)            \
  call(archive_write_finish_entry)          \
  call(archive_write_close)                 \
  call(archive_write_free)                  \
  call(archive_errno)                       \
  call(archive_entry_pathname)              \
  call(archive_entry_set_pathname)          \
  call(archive_entry_hardlink)              \
  call(archive_entry_set_hardlink)          \
  call(archive_entry_symlink)               \
  call(archive_entry_filetype)              \
  call(archive_entry_perm)                  \
  call(archive_entry_set_perm)              \
  call(archive_entry_size)                  \
  call(archive_entry_size_is_set)
// clang-format on

// libarchive, loaded when an update is first unpacked rather than at every launch: it brings
// compression libraries that nothing else uses. Each member is the call of that name.
struct LibArchive {
#define VELMORA_LIBARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
  VELMORA_LIBARCHIVE_CALLS(VELMORA_LIBARCHIVE_MEMBER)
#undef VELMORA_LIBARCHIVE_MEMBER

  // The library, loaded at the first call; null when it cannot be loaded, with the reason.
  static const LibArchive* load(std::string& why);
};

}  // namespace velmora::desktop
