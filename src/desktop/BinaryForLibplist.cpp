#include "desktop/BinaryForLibplist.h"

#include <unicode/utf16.h>

#include <cstdint>
#include <vector>

#include "desktop/BinaryList.h"

namespace velmora::desktop {

namespace {

constexpr std::string_view binaryMagic = "bplist";

// The file, copied the first time anything in it is changed.
class Copy {
 public:
  Copy(std::string_view bytes, std::string& copy) : bytes_(bytes), copy_(copy) { copy_.clear(); }

  std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(current()[at]); }

  void put(std::size_t at, std::string_view replacement) {
    if (copy_.empty()) {
      copy_.assign(bytes_);
    }
    copy_.replace(at, replacement.size(), replacement);
  }

  std::string_view current() const { return copy_.empty() ? bytes_ : std::string_view(copy_); }

 private:
  std::string_view bytes_;
  std::string& copy_;
};

// Each surrogate of the text at `at` without its partner becomes U+FFFD, one unit for one.
void mendLoneSurrogates(Copy& file, std::size_t at, std::uint64_t units) {
  auto unit = [&](std::uint64_t i) {
    return static_cast<char16_t>(file.byteAt(at + 2 * i) << 8 | file.byteAt(at + 2 * i + 1));
  };
  for (std::uint64_t i = 0; i < units; ++i) {
    const char16_t current = unit(i);
    if (U16_IS_LEAD(current) && i + 1 < units && U16_IS_TRAIL(unit(i + 1))) {
      ++i;
    } else if (U16_IS_SURROGATE(current)) {
      file.put(at + 2 * i, "\xFF\xFD");
    }
  }
}

// The sixteen-byte integer whose marker is at `at`, when std::int64_t holds it and it is negative,
// in eight bytes; the eight after them are then named by nothing.
void shortenNegative(Copy& file, std::size_t at) {
  for (std::size_t i = 1; i <= 8; ++i) {
    if (file.byteAt(at + i) != 0xFF) {
      return;
    }
  }
  if ((file.byteAt(at + 9) & 0x80) == 0) {
    return;
  }
  const std::string low(file.current().substr(at + 9, 8));
  file.put(at, "\x13" + low);
}

}  // namespace

// Walks the objects from the top one, each once, and so reads no more than the tree holds, which
// PlistCheck has bounded; objects that nothing names are left as they are, libplist never reads
// them.
std::string_view BinaryForLibplist::mended(std::string_view bytes, std::string& mended) {
  Copy file(bytes, mended);
  BinaryList list(bytes);
  if (!bytes.starts_with(binaryMagic) || !list.readTrailer()) {
    return bytes;
  }
  constexpr std::uint8_t sixteenByteInteger = 0x14;
  std::vector<bool> reached(list.objectCount(), false);
  std::vector<std::uint64_t> waiting{list.top()};
  reached[list.top()] = true;
  while (!waiting.empty()) {
    const auto object = list.object(waiting.back());
    waiting.pop_back();
    if (!object) {
      continue;
    }
    for (const auto* named : {&object->keys, &object->values}) {
      for (const auto index : *named) {
        if (index < reached.size() && !reached[index]) {
          reached[index] = true;
          waiting.push_back(index);
        }
      }
    }
    const std::uint64_t room = list.tableOffset() - object->contents;
    if (object->kind == 0x6 && object->length <= room / 2) {
      mendLoneSurrogates(file, object->contents, object->length);
    } else if (object->kind == 0x1 && file.byteAt(object->contents - 1) == sixteenByteInteger &&
               room >= 16) {
      shortenNegative(file, object->contents - 1);
    }
  }
  return file.current();
}

}  // namespace velmora::desktop
