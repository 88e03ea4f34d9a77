/*
 * Detects XML text behind a UTF-16 or UTF-32 byte-order mark and converts it to UTF-8 through ICU,
 * so libplist, which takes UTF-8, can parse it.
 */
#include "desktop/MarkedXml.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <vector>

namespace velmora::desktop {
namespace {

enum class Encoding { utf16Big, utf16Little, utf32Big, utf32Little };

struct Mark {
  std::string_view bytes;
  Encoding encoding;
};

// UTF-32 first: its little-endian mark begins with UTF-16's.
constexpr Mark marks[] = {
    {std::string_view("\x00\x00\xFE\xFF", 4), Encoding::utf32Big},
    {std::string_view("\xFF\xFE\x00\x00", 4), Encoding::utf32Little},
    {std::string_view("\xFE\xFF", 2), Encoding::utf16Big},
    {std::string_view("\xFF\xFE", 2), Encoding::utf16Little},
};

// The first entry of the table that the bytes start with wins, so the table's order decides
// between marks sharing a prefix.
const Mark* markOf(std::string_view bytes) {
  for (const Mark& mark : marks) {
    if (bytes.starts_with(mark.bytes)) {
      return &mark;
    }
  }
  return nullptr;
}

// Both UTF-16 orders read two bytes per code unit; every other encoding reads four.
std::size_t unitSize(Encoding encoding) {
  return encoding == Encoding::utf16Big || encoding == Encoding::utf16Little ? 2 : 4;
}

// The code unit at `at`, a whole unit of the text.
std::uint32_t unitAt(std::string_view text, std::size_t at, Encoding encoding) {
  const std::size_t size = unitSize(encoding);
  const bool big = encoding == Encoding::utf16Big || encoding == Encoding::utf32Big;
  std::uint32_t unit = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Big-endian takes the unit's bytes in order, little-endian from its last byte back: bytes 00
    // 3C give 0x003C in big UTF-16 and 0x3C00 in little.
    const auto byte = static_cast<std::uint8_t>(text[at + (big ? i : size - 1 - i)]);
    unit = unit << 8 | byte;
  }
  return unit;
}

}  // namespace

// Only whole units are read and leading spaces, tabs and line breaks skipped; empty or all-blank
// text after the mark answers false.
bool MarkedXml::startsXml(std::string_view bytes) {
  const Mark* mark = markOf(bytes);
  if (!mark) {
    return false;
  }
  const std::string_view text = bytes.substr(mark->bytes.size());
  const std::size_t size = unitSize(mark->encoding);
  for (std::size_t at = 0; at + size <= text.size(); at += size) {
    const std::uint32_t unit = unitAt(text, at, mark->encoding);
    if (unit != ' ' && unit != '\t' && unit != '\r' && unit != '\n') {
      return unit == '<';
    }
  }
  return false;
}

std::optional<std::string> MarkedXml::utf8(std::string_view bytes) {
  const Mark* mark = markOf(bytes);
  if (!mark) {
    return std::nullopt;
  }
  const std::string_view text = bytes.substr(mark->bytes.size());
  const std::size_t size = unitSize(mark->encoding);
  // A trailing partial unit makes the text malformed, and the cap keeps the UTF-16 buffer, up to
  // twice the unit count, within ICU's 32-bit lengths.
  if (text.size() % size != 0 || text.size() / size > INT32_MAX / 2) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> utf16;
  if (size == 2) {
    utf16.reserve(text.size() / 2);
    for (std::size_t at = 0; at < text.size(); at += 2) {
      utf16.push_back(static_cast<UChar>(unitAt(text, at, mark->encoding)));
    }
  } else {
    std::vector<UChar32> utf32;
    utf32.reserve(text.size() / 4);
    for (std::size_t at = 0; at < text.size(); at += 4) {
      utf32.push_back(static_cast<UChar32>(unitAt(text, at, mark->encoding)));
    }
    // Each code point takes at most two UTF-16 units; the length ICU reports then trims the
    // buffer, and ICU's failure on a value that is no code point makes the result absent.
    utf16.resize(utf32.size() * 2);
    std::int32_t length = 0;
    u_strFromUTF32(utf16.data(), static_cast<std::int32_t>(utf16.size()), &length, utf32.data(),
                   static_cast<std::int32_t>(utf32.size()), &status);
    if (U_FAILURE(status)) {
      return std::nullopt;
    }
    utf16.resize(static_cast<std::size_t>(length));
  }
  // Each UTF-16 unit becomes at most three UTF-8 bytes, and a surrogate pair four, so three bytes
  // per unit always suffice.
  std::string out(utf16.size() * 3, '\0');
  std::int32_t length = 0;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &length, utf16.data(),
              static_cast<std::int32_t>(utf16.size()), &status);
  if (U_FAILURE(status)) {
    return std::nullopt;  // an unpaired surrogate
  }
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string_view> MarkedXml::forLibplist(std::string_view bytes,
                                                       std::string& converted) {
  // The view returned points into `converted`, which must outlive it and not change while it is in
  // use.
  if (markOf(bytes)) {
    auto text = utf8(bytes);
    if (!text) {
      return std::nullopt;
    }
    converted = std::move(*text);
    return std::string_view(converted);
  }
  // Unmarked input is viewed in the caller's bytes, minus a leading three-byte UTF-8 mark if there
  // is one.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  return bytes;
}

}  // namespace velmora::desktop
