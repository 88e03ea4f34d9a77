#include "desktop/TextStrings.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

// Office's bundles hold hundreds of these files, all read whenever a map of localised names is
// built: the reader works in place on the file's bytes, skips ahead with memchr and copies nothing
// that needs no unescaping.
namespace velmora::desktop {
namespace {

bool isAsciiWord(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

bool isAsciiBlock(const std::uint8_t* at) {
  std::uint64_t words[4];
  std::memcpy(words, at, sizeof words);
  return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0;
}

static_assert(std::endian::native == std::endian::little,
              "the byte scans read words as little-endian");

// Where the first double quote or backslash is in [at, end), eight bytes at a time; null when
// there is none. Bytes from `start` on may be read.
char* quoteOrBackslash(const char* start, char* at, char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t quote = word ^ (ones * '"');
    const std::uint64_t backslash = word ^ (ones * '\\');
    const std::uint64_t found =
        ((quote - ones) & ~quote & highs) | ((backslash - ones) & ~backslash & highs);
    if (found != 0) {
      // The lowest flagged byte is a true match: a false one only ever follows a true one.
      return at + std::countr_zero(found) / 8;
    }
  }
  if (at == end) {
    return nullptr;
  }
  if (end - start >= 8) {
    // The last eight bytes of the text, read at once; those before `at` are shifted out.
    std::uint64_t word = 0;
    std::memcpy(&word, end - 8, sizeof word);
    word >>= 8 * (8 - (end - at));
    const std::uint64_t quote = word ^ (ones * '"');
    const std::uint64_t backslash = word ^ (ones * '\\');
    const std::uint64_t found =
        ((quote - ones) & ~quote & highs) | ((backslash - ones) & ~backslash & highs);
    return found != 0 ? at + std::countr_zero(found) / 8 : nullptr;
  }
  for (; at != end; ++at) {
    if (*at == '"' || *at == '\\') {
      return at;
    }
  }
  return nullptr;
}

bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 0;
  while (i < length) {
    if (i + 32 <= length && isAsciiBlock(bytes + i)) {
      i += 32;
      continue;
    }
    if (i + 8 <= length && isAsciiWord(bytes + i)) {
      i += 8;
      continue;
    }
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      return false;
    }
  }
  return true;
}

// Writes a code point that is no surrogate as UTF-8; gives the end of what it wrote.
char* putUtf8(char* out, UChar32 c) {
  const auto byte = [](UChar32 value) {
    return static_cast<char>(static_cast<std::uint8_t>(value));
  };
  if (c < 0x80) {
    *out++ = byte(c);
  } else if (c < 0x800) {
    *out++ = byte(0xC0 | (c >> 6));
    *out++ = byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = byte(0xE0 | (c >> 12));
    *out++ = byte(0x80 | ((c >> 6) & 0x3F));
    *out++ = byte(0x80 | (c & 0x3F));
  } else {
    *out++ = byte(0xF0 | (c >> 18));
    *out++ = byte(0x80 | ((c >> 12) & 0x3F));
    *out++ = byte(0x80 | ((c >> 6) & 0x3F));
    *out++ = byte(0x80 | (c & 0x3F));
  }
  return out;
}

// UTF-16 of either order as UTF-8 at the start of `out`, `length` bytes of it; false when a
// surrogate is left unpaired or a byte is left over. Runs of ASCII go eight or four units at a
// time. The buffer only ever grows, so that filling it again costs nothing more.
bool fromUtf16(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& length) {
  if (bytes.size() % 2 != 0) {
    return false;
  }
  const std::size_t units = bytes.size() / 2;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t high = bigEndian ? 0 : 1;  // where each unit's high byte is
  auto unitAt = [&](std::size_t i) {
    return static_cast<char16_t>(in[2 * i + high] << 8 | in[2 * i + 1 - high]);
  };
  if (out.size() < units * 3) {
    out.resize(units * 3);
  }
  char* w = out.data();
  std::size_t i = 0;
  while (i < units) {
#if defined(__SSE2__)
    if (i + 8 <= units) {
      // Eight units at once while they are all ASCII.
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
      if (bigEndian) {
        block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
      }
      const __m128i above = _mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(block, block));
        w += 8;
        i += 8;
        continue;
      }
    }
#endif
    if (i + 4 <= units) {
      const std::uint8_t* at = in + 2 * i;
      if ((at[high] | at[2 + high] | at[4 + high] | at[6 + high]) == 0 &&
          ((at[1 - high] | at[3 - high] | at[5 - high] | at[7 - high]) & 0x80) == 0) {
        w[0] = static_cast<char>(at[1 - high]);
        w[1] = static_cast<char>(at[3 - high]);
        w[2] = static_cast<char>(at[5 - high]);
        w[3] = static_cast<char>(at[7 - high]);
        w += 4;
        i += 4;
        continue;
      }
    }
    const char16_t unit = unitAt(i);
    UChar32 c = unit;
    if (U16_IS_LEAD(unit)) {
      if (i + 1 >= units || !U16_IS_TRAIL(unitAt(i + 1))) {
        return false;
      }
      c = U16_GET_SUPPLEMENTARY(unit, unitAt(i + 1));
      ++i;
    } else if (U16_IS_TRAIL(unit)) {
      return false;
    }
    w = putUtf8(w, c);
    ++i;
  }
  length = static_cast<std::size_t>(w - out.data());
  return true;
}

constexpr std::array<bool, 256> unquotedCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '$' ||
                                         c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
  }
  return table;
}();

constexpr std::array<bool, 256> spaceCharacters = [] {
  std::array<bool, 256> table{};
  for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) {
    table[static_cast<std::uint8_t>(c)] = true;
  }
  return table;
}();

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// A cursor over the text that gives up at the first thing it cannot read. Escapes are undone in
// place: what an escape stands for is never longer than the escape.
class Parser {
 public:
  Parser(char* begin, char* end, FlatStringTable& table)
      : start_(begin), at_(begin), end_(end), table_(table) {}

  bool read() {
    if (!skipSpace()) {
      return false;
    }
    const bool braced = take('{');
    while (true) {
      if (!skipSpace()) {
        return false;
      }
      if (at_ == end_ || (braced && *at_ == '}')) {
        break;
      }
      std::string_view key;
      std::string_view value;
      if (!string(key) || !skipSpace() || !take('=') || !skipSpace() || !string(value) ||
          !skipSpace() || !take(';')) {
        return false;
      }
      table_.set(key, value);
    }
    if (braced && !take('}')) {
      return false;
    }
    return skipSpace() && at_ == end_;
  }

 private:
  char peek(std::size_t ahead) const {
    return static_cast<std::size_t>(end_ - at_) > ahead ? at_[ahead] : '\0';
  }
  bool take(char c) {
    if (at_ != end_ && *at_ == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // False when a comment is never closed.
  bool skipSpace() {
    while (at_ != end_) {
      const char c = *at_;
      if (spaceCharacters[static_cast<std::uint8_t>(c)]) {
        ++at_;
      } else if (c == '/' && peek(1) == '*') {
        const std::string_view rest(at_ + 2, static_cast<std::size_t>(end_ - at_ - 2));
        const std::size_t close = rest.find("*/");
        if (close == std::string_view::npos) {
          return false;
        }
        at_ += 2 + close + 2;
      } else if (c == '/' && peek(1) == '/') {
        auto* line =
            static_cast<char*>(std::memchr(at_, '\n', static_cast<std::size_t>(end_ - at_)));
        at_ = line == nullptr ? end_ : line + 1;
      } else {
        break;
      }
    }
    return true;
  }

  bool string(std::string_view& out) {
    if (take('"')) {
      return quoted(out);
    }
    char* begin = at_;
    while (at_ != end_ && unquotedCharacters[static_cast<std::uint8_t>(*at_)]) {
      ++at_;
    }
    out = std::string_view(begin, static_cast<std::size_t>(at_ - begin));
    return at_ != begin;
  }

  bool quoted(std::string_view& out) {
    char* begin = at_;
    char* stop = quoteOrBackslash(start_, at_, end_);
    if (stop == nullptr) {
      return false;  // the string never ends
    }
    if (*stop == '"') {
      out = std::string_view(begin, static_cast<std::size_t>(stop - begin));
      at_ = stop + 1;
      return true;
    }
    at_ = stop;
    char* written = stop;
    while (at_ != end_) {
      const char c = *at_++;
      if (c == '"') {
        out = std::string_view(begin, static_cast<std::size_t>(written - begin));
        return true;
      }
      if (c != '\\') {
        *written++ = c;
      } else if (!escape(written)) {
        return false;
      }
    }
    return false;
  }

  // The character after a backslash; a \U that leaves half a surrogate pair is refused.
  bool escape(char*& written) {
    if (at_ == end_) {
      return false;
    }
    const char c = *at_++;
    switch (c) {
      case 'n':
        *written++ = '\n';
        return true;
      case 't':
        *written++ = '\t';
        return true;
      case 'r':
        *written++ = '\r';
        return true;
      case 'U':
        return unicodeEscape(written);
      default:
        break;
    }
    if (c >= '0' && c <= '7') {
      int value = c - '0';
      for (int digits = 1; digits < 3 && at_ != end_ && *at_ >= '0' && *at_ <= '7'; ++digits) {
        value = value * 8 + (*at_++ - '0');
      }
      written = putUtf8(written, value);
      return true;
    }
    // Any other escaped character stands for itself (\" and \\ among them).
    *written++ = c;
    return true;
  }

  // Four hex digits; -1 when there are not four.
  int hexUnit() {
    if (end_ - at_ < 4) {
      return -1;
    }
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(at_[i]);
      if (digit < 0) {
        return -1;
      }
      value = value * 16 + digit;
    }
    at_ += 4;
    return value;
  }

  bool unicodeEscape(char*& written) {
    const int unit = hexUnit();
    if (unit < 0 || U16_IS_TRAIL(unit)) {
      return false;
    }
    if (!U16_IS_LEAD(unit)) {
      written = putUtf8(written, unit);
      return true;
    }
    if (peek(0) != '\\' || peek(1) != 'U') {
      return false;
    }
    at_ += 2;
    const int trail = hexUnit();
    if (trail < 0 || !U16_IS_TRAIL(trail)) {
      return false;
    }
    written = putUtf8(written, U16_GET_SUPPLEMENTARY(unit, trail));
    return true;
  }

  const char* start_;
  char* at_;
  char* end_;
  FlatStringTable& table_;
};

}  // namespace

bool isValidUtf8(std::string_view text) {
  return validUtf8(text);
}

bool readTextStringsInto(FlatStringTable& table) {
  table.clear();
  const std::string_view bytes = table.bytes();
  char* begin = table.byteData();
  char* end = begin + bytes.size();
  const std::string_view start = bytes.substr(0, 3);
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    std::string& text = table.text();
    std::size_t length = 0;
    if (!fromUtf16(bytes.substr(2), start[0] == '\xFE', text, length)) {
      return false;
    }
    begin = text.data();
    end = begin + length;
  } else {
    if (start == "\xEF\xBB\xBF") {
      begin += 3;
    }
    if (!validUtf8(std::string_view(begin, static_cast<std::size_t>(end - begin)))) {
      return false;
    }
  }
  if (!Parser(begin, end, table).read()) {
    table.clear();
    return false;
  }
  return true;
}

std::optional<StringTable> stringTableBy(bool (*read)(FlatStringTable&), std::string_view bytes) {
  FlatStringTable table;
  table.setBytes(bytes);
  if (!read(table)) {
    return std::nullopt;
  }
  return toStringTable(table);
}

std::optional<StringTable> readTextStrings(std::string_view bytes) {
  return stringTableBy(readTextStringsInto, bytes);
}

}  // namespace velmora::desktop
