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

#include "desktop/NextStepCharacters.h"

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

// Where the first `Quote` or backslash is in [at, end), eight bytes at a time; null when there is
// none. Bytes from `start` on may be read.
template <char Quote>
char* quoteOrBackslash(const char* start, char* at, char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  constexpr std::uint64_t quotes = ones * static_cast<std::uint8_t>(Quote);
  constexpr std::uint64_t backslashes = ones * static_cast<std::uint8_t>('\\');
  const auto found = [&](std::uint64_t word) {
    const std::uint64_t quote = word ^ quotes;
    const std::uint64_t backslash = word ^ backslashes;
    return ((quote - ones) & ~quote & highs) | ((backslash - ones) & ~backslash & highs);
  };
  for (; end - at >= 8; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if (const std::uint64_t flags = found(word); flags != 0) {
      // The lowest flagged byte is a true match: a false one only ever follows a true one.
      return at + std::countr_zero(flags) / 8;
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
    const std::uint64_t flags = found(word);
    return flags != 0 ? at + std::countr_zero(flags) / 8 : nullptr;
  }
  for (; at != end; ++at) {
    if (*at == Quote || *at == '\\') {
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

// UTF-16 of either order as UTF-8 at the start of `out`, `length` bytes of it; false when a byte is
// left over. A surrogate without its partner becomes U+FFFD. Runs of ASCII go eight or four units
// at a time. The buffer only ever grows, so that filling it again costs nothing more.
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
    if (!U16_IS_SURROGATE(unit)) {
      w = putUtf8(w, unit);
      ++i;
      continue;
    }
    const bool last = i + 1 == units;
    const UChar pair[2] = {unit, last ? u'\0' : unitAt(i + 1)};
    std::int32_t read = 0;
    UChar32 c = 0;
    U16_NEXT_OR_FFFD(pair, read, last ? 1 : 2, c);
    w = putUtf8(w, c);
    i += static_cast<std::size_t>(read);
  }
  length = static_cast<std::size_t>(w - out.data());
  return true;
}

// UTF-32 of either order as UTF-8 at the start of `out`, `length` bytes of it; false when a unit is
// no code point or bytes are left over.
bool fromUtf32(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& length) {
  if (bytes.size() % 4 != 0) {
    return false;
  }
  const std::size_t units = bytes.size() / 4;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (out.size() < units * 4) {
    out.resize(units * 4);
  }
  char* w = out.data();
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint8_t* at = in + 4 * i;
    std::uint32_t unit = 0;
    for (int byte = 0; byte < 4; ++byte) {
      unit = unit << 8 | at[bigEndian ? byte : 3 - byte];
    }
    if (unit > 0x10FFFF || U_IS_SURROGATE(unit)) {
      return false;
    }
    w = putUtf8(w, static_cast<UChar32>(unit));
  }
  length = static_cast<std::size_t>(w - out.data());
  return true;
}

enum class Encoding { utf8, utf16Little, utf16Big, utf32Little, utf32Big };

struct DetectedEncoding {
  Encoding encoding;
  std::size_t markLength;
};

// The encoding as the platform tells it: a UTF-32, UTF-8 or UTF-16 mark, or else a NUL among the
// first two bytes for UTF-16 without a mark, whose other byte gives the order; UTF-8 otherwise.
DetectedEncoding encodingOf(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.size() > 4 && bytes.starts_with("\0\0\xFE\xFF"sv)) {
    return {Encoding::utf32Big, 4};
  }
  if (bytes.size() > 4 && bytes.starts_with("\xFF\xFE\0\0"sv)) {
    return {Encoding::utf32Little, 4};
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return {Encoding::utf8, 3};
  }
  if (bytes.starts_with("\xFF\xFE")) {
    return {Encoding::utf16Little, 2};
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return {Encoding::utf16Big, 2};
  }
  if (bytes.size() > 2 && bytes[0] == '\0') {
    return {Encoding::utf16Big, 0};
  }
  if (bytes.size() > 2 && bytes[1] == '\0') {
    return {Encoding::utf16Little, 0};
  }
  return {Encoding::utf8, 0};
}

constexpr std::array<bool, 256> unquotedCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '$' ||
                                         c == '/' || c == ':' || c == '.' || c == '-';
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

// Whether U+2028 or U+2029, the line and paragraph separators, begins at `at`.
bool isUnicodeSeparator(const char* at, const char* end) {
  return end - at >= 3 && at[0] == '\xE2' && at[1] == '\x80' &&
         (at[2] == '\xA8' || at[2] == '\xA9');
}

bool startsString(char c) {
  return c == '"' || c == '\'' || unquotedCharacters[static_cast<std::uint8_t>(c)];
}

bool startsValue(char c) {
  return startsString(c) || c == '(' || c == '{' || c == '<';
}

// The value of a key whose last value is no text: the key is taken out once the file is read.
constexpr char noTextMark = '\0';
constexpr std::string_view noText(&noTextMark, 0);

// A cursor over the text that gives up at the first thing it cannot read. Escapes are undone in
// place: what an escape stands for is never longer than the escape.
class Parser {
 public:
  Parser(char* begin, char* end, FlatStringTable& table)
      : start_(begin), at_(begin), end_(end), table_(table) {}

  bool read() {
    skipSpace();
    // The platform reads the first thing as one object: one that is an array or data, or a
    // character that can begin nothing, gives no dictionary.
    if (at_ != end_ && *at_ != '{' && !startsString(*at_)) {
      return false;
    }
    if (take('{')) {
      if (!pairs() || !closingBrace()) {
        return false;
      }
    } else if (!pairs()) {
      return false;
    }
    // Without braces the pairs end at the first thing after a semicolon that cannot begin a key,
    // and the file's dictionary with them: what comes after is not read.
    if (valuesLeftOut_) {
      table_.eraseIf(
          [](const FlatStringTable::Entry& entry) { return entry.value.data() == noText.data(); });
    }
    return true;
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

  // The brace that closes the dictionary, with nothing but white space and comments after it.
  bool closingBrace() {
    skipSpace();
    if (!take('}')) {
      return false;
    }
    skipSpace();
    return at_ == end_;
  }

  // `key = value;` or `key;` (the key its own value), up to the first thing that cannot begin a
  // key. A value that is no text (an array, a dictionary or data) is read and left out.
  bool pairs() {
    while (true) {
      skipSpace();
      if (at_ == end_ || !startsString(*at_)) {
        return true;
      }
      std::string_view key;
      if (!string(key)) {
        return false;
      }
      skipSpace();
      std::string_view value = key;
      if (take('=')) {
        skipSpace();
        if (at_ == end_ || !startsValue(*at_)) {
          return false;
        }
        if (startsString(*at_)) {
          if (!string(value)) {
            return false;
          }
        } else {
          if (!skipValue()) {
            return false;
          }
          value = noText;
          valuesLeftOut_ = true;
        }
        skipSpace();
      }
      if (!take(';')) {
        return false;
      }
      table_.set(key, value);
    }
  }

  // White space (U+2028 and U+2029 among it) and comments. A /* comment left open runs to the end
  // of the file; a // comment ends before any line break.
  void skipSpace() {
    while (at_ != end_) {
      const char c = *at_;
      if (spaceCharacters[static_cast<std::uint8_t>(c)]) {
        ++at_;
      } else if (c == '\xE2' && isUnicodeSeparator(at_, end_)) {
        at_ += 3;
      } else if (c == '/' && peek(1) == '*') {
        const std::string_view rest(at_ + 2, static_cast<std::size_t>(end_ - at_ - 2));
        const std::size_t close = rest.find("*/");
        at_ = close == std::string_view::npos ? end_ : at_ + 2 + close + 2;
      } else if (c == '/' && peek(1) == '/') {
        at_ = lineBreak(at_ + 2);
      } else {
        break;
      }
    }
  }

  char* lineBreak(char* at) const {
    for (; at != end_; ++at) {
      if (*at == '\n' || *at == '\r' || (*at == '\xE2' && isUnicodeSeparator(at, end_))) {
        return at;
      }
    }
    return end_;
  }

  bool string(std::string_view& out) {
    if (take('"')) {
      return quoted<'"'>(out);
    }
    if (take('\'')) {
      return quoted<'\''>(out);
    }
    char* begin = at_;
    while (at_ != end_ && unquotedCharacters[static_cast<std::uint8_t>(*at_)]) {
      ++at_;
    }
    out = std::string_view(begin, static_cast<std::size_t>(at_ - begin));
    return at_ != begin;
  }

  template <char Quote>
  bool quoted(std::string_view& out) {
    char* begin = at_;
    char* stop = quoteOrBackslash<Quote>(start_, at_, end_);
    if (stop == nullptr) {
      return false;  // the string never ends
    }
    if (*stop == Quote) {
      out = std::string_view(begin, static_cast<std::size_t>(stop - begin));
      at_ = stop + 1;
      return true;
    }
    at_ = stop;
    char* written = stop;
    while (at_ != end_) {
      const char c = *at_++;
      if (c == Quote) {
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

  // The character after a backslash.
  bool escape(char*& written) {
    if (at_ == end_) {
      return false;
    }
    const char c = *at_++;
    switch (c) {
      case 'a':
        *written++ = '\a';
        return true;
      case 'b':
        *written++ = '\b';
        return true;
      case 'f':
        *written++ = '\f';
        return true;
      case 'n':
        *written++ = '\n';
        return true;
      case 'r':
        *written++ = '\r';
        return true;
      case 't':
        *written++ = '\t';
        return true;
      case 'v':
        *written++ = '\v';
        return true;
      case 'U':
        return unicodeEscape(written);
      default:
        break;
    }
    if (c >= '0' && c <= '7') {
      unsigned value = static_cast<unsigned>(c - '0');
      for (int digits = 1; digits < 3 && at_ != end_ && *at_ >= '0' && *at_ <= '7'; ++digits) {
        value = value * 8 + static_cast<unsigned>(*at_++ - '0');
      }
      // One byte of the NeXTSTEP set: three digits beyond 0377 keep their low byte.
      const auto byte = static_cast<std::uint8_t>(value);
      written = putUtf8(written, byte < 0x80 ? byte : nextStepCharacters[byte - 0x80]);
      return true;
    }
    // Any other escaped character stands for itself (\" \' and \\ among them).
    *written++ = c;
    return true;
  }

  // Up to four hex digits, as many as there are; none stands for 0.
  int hexUnit() {
    int value = 0;
    for (int i = 0; i < 4 && at_ != end_; ++i) {
      const int digit = hexValue(*at_);
      if (digit < 0) {
        break;
      }
      value = value * 16 + digit;
      ++at_;
    }
    return value;
  }

  // A high surrogate joins the low one of a \U right after it. A surrogate without its partner
  // becomes U+FFFD, and an escape after it that is no partner is read on its own.
  bool unicodeEscape(char*& written) {
    UChar units[2] = {static_cast<UChar>(hexUnit()), u'\0'};
    std::int32_t count = 1;
    char* const afterFirst = at_;
    if (U16_IS_LEAD(units[0]) && peek(0) == '\\' && peek(1) == 'U') {
      at_ += 2;
      units[1] = static_cast<UChar>(hexUnit());
      count = 2;
    }
    std::int32_t read = 0;
    UChar32 c = 0;
    U16_NEXT_OR_FFFD(units, read, count, c);
    if (read < count) {
      at_ = afterFirst;
    }
    written = putUtf8(written, c);
    return true;
  }

  // A value that is no text, with all it holds: arrays of values with commas between them (and
  // after the last), dictionaries of pairs, data. Nesting is kept on a stack of its own, so that no
  // depth reaches the call stack: per level, '(' awaits an element or the end, ',' a comma or the
  // end, '{' a key or the end, ';' the semicolon after a pair.
  bool skipValue() {
    levels_.clear();
    if (!skipOrOpen()) {
      return false;
    }
    while (!levels_.empty()) {
      skipSpace();
      if (at_ == end_) {
        return false;
      }
      const char c = *at_;
      char& level = levels_.back();
      if (level == '(' || level == ',') {
        if (c == ')') {
          ++at_;
          levels_.pop_back();
        } else if (level == ',') {
          if (!take(',')) {
            return false;
          }
          level = '(';
        } else {
          if (!startsValue(c)) {
            return false;
          }
          level = ',';
          if (!skipOrOpen()) {
            return false;
          }
        }
      } else if (level == '{') {
        if (c == '}') {
          ++at_;
          levels_.pop_back();
          continue;
        }
        if (!startsString(c) || !skipString()) {
          return false;
        }
        level = ';';
        skipSpace();
        if (take('=')) {
          skipSpace();
          if (at_ == end_ || !startsValue(*at_) || !skipOrOpen()) {
            return false;
          }
        }
      } else {
        if (!take(';')) {
          return false;
        }
        level = '{';
      }
    }
    return true;
  }

  // The value at the cursor when it is data or a string; the opening of an array or dictionary.
  bool skipOrOpen() {
    const char c = *at_;
    if (c == '(' || c == '{') {
      levels_.push_back(c);
      ++at_;
      return true;
    }
    if (c == '<') {
      return skipData();
    }
    return skipString();
  }

  // A string inside a value left out: only where it ends matters.
  bool skipString() {
    const char quote = *at_;
    if (quote != '"' && quote != '\'') {
      while (at_ != end_ && unquotedCharacters[static_cast<std::uint8_t>(*at_)]) {
        ++at_;
      }
      return true;
    }
    ++at_;
    while (true) {
      char* stop = quote == '"' ? quoteOrBackslash<'"'>(start_, at_, end_)
                                : quoteOrBackslash<'\''>(start_, at_, end_);
      if (stop == nullptr) {
        return false;
      }
      if (*stop == quote) {
        at_ = stop + 1;
        return true;
      }
      if (end_ - stop < 2) {
        return false;
      }
      at_ = stop + 2;  // no character after a backslash ends the string
    }
  }

  // Pairs of hex digits with spaces, tabs, line breaks or Unicode separators between the pairs.
  bool skipData() {
    ++at_;
    while (at_ != end_) {
      const char c = *at_;
      if (c == '>') {
        ++at_;
        return true;
      }
      if (hexValue(c) >= 0) {
        if (end_ - at_ < 2 || hexValue(at_[1]) < 0) {
          return false;
        }
        at_ += 2;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (isUnicodeSeparator(at_, end_)) {
        at_ += 3;
      } else {
        return false;
      }
    }
    return false;
  }

  const char* start_;
  char* at_;
  char* end_;
  FlatStringTable& table_;
  bool valuesLeftOut_ = false;
  std::string levels_;
};

}  // namespace

bool isValidUtf8(std::string_view text) {
  return validUtf8(text);
}

bool readTextStringsInto(FlatStringTable& table) {
  table.clear();
  const std::string_view bytes = table.bytes();
  const DetectedEncoding detected = encodingOf(bytes);
  char* begin = table.byteData() + detected.markLength;
  char* end = table.byteData() + bytes.size();
  if (detected.encoding == Encoding::utf8) {
    if (!validUtf8(std::string_view(begin, static_cast<std::size_t>(end - begin)))) {
      return false;
    }
  } else {
    const std::string_view encoded = bytes.substr(detected.markLength);
    std::string& text = table.text();
    std::size_t length = 0;
    const bool converted =
        detected.encoding == Encoding::utf16Little || detected.encoding == Encoding::utf16Big
            ? fromUtf16(encoded, detected.encoding == Encoding::utf16Big, text, length)
            : fromUtf32(encoded, detected.encoding == Encoding::utf32Big, text, length);
    if (!converted) {
      return false;
    }
    begin = text.data();
    end = begin + length;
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
