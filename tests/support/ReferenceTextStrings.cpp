// The first reader of the text form, character by character and a string per text: kept as the
// measure that the fast reader must agree with, entry for entry.
#include "support/ReferenceTextStrings.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>

namespace velmora::testing {
namespace {

// ASCII bytes are stepped over directly; U8_NEXT reads one multi-byte sequence, moves i past it
// and gives a negative value when the sequence is malformed or cut short.
bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 0;
  while (i < length) {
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

// Writes one code point as one to four UTF-8 bytes; the callers pass decoded UTF-16, an escape's
// code unit or an octal value of at most 511.
void appendUtf8(std::string& out, UChar32 c) {
  char buffer[4];
  std::int32_t length = 0;
  UBool failed = false;
  U8_APPEND(buffer, length, 4, c, failed);
  if (failed) {
    return;  // only for values that are no code point, which no caller gives
  }
  out.append(buffer, static_cast<std::size_t>(length));
}

// An odd byte count, a lone lead surrogate or a stray trail surrogate makes the whole text
// unreadable; a valid pair becomes one code point.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) {
    return std::nullopt;
  }
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto second = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    // Example: the bytes 0x00 0x41 read as 0x0041 big-endian and 0x4100 little-endian.
    return static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  };
  std::string out;
  out.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = unitAt(i);
    UChar32 c = unit;
    if (U16_IS_LEAD(unit)) {
      if (i + 1 >= units || !U16_IS_TRAIL(unitAt(i + 1))) {
        return std::nullopt;
      }
      c = U16_GET_SUPPLEMENTARY(unit, unitAt(i + 1));
      ++i;
    } else if (U16_IS_TRAIL(unit)) {
      return std::nullopt;
    }
    appendUtf8(out, c);
  }
  return out;
}

// The characters an unquoted key or value may hold, so e.g. a key with a space must be quoted.
bool isUnquotedCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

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

// A cursor over the text that gives up, for good, at the first thing it cannot read.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Outer braces are optional, but a brace that is opened must be closed. Each entry is key =
  // value ; and a later duplicate key replaces the earlier one. Empty input gives an empty table,
  // and any text left after the last entry refuses the whole file.
  std::optional<StringTable> table() {
    StringTable table;
    skipSpace();
    const bool braced = take('{');
    // ok_ turns false only on an unclosed block comment, which ends the loop and then fails the
    // parse.
    while (ok_) {
      skipSpace();
      if (atEnd() || (braced && peek() == '}')) {
        break;
      }
      std::optional<std::string> key = string();
      skipSpace();
      if (!key || !take('=')) {
        return std::nullopt;
      }
      skipSpace();
      std::optional<std::string> value = string();
      skipSpace();
      if (!value || !take(';')) {
        return std::nullopt;
      }
      table.insert_or_assign(std::move(*key), std::move(*value));
    }
    if (braced && !take('}')) {
      return std::nullopt;
    }
    skipSpace();
    if (!ok_ || !atEnd()) {
      return std::nullopt;
    }
    return table;
  }

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  // Past the end this gives NUL, which no test here accepts, so callers need no separate end
  // check.
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  bool take(char c) {
    if (!atEnd() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Line comments run to the end of their line or of the text; a block comment with no end fails
  // the whole parse.
  void skipSpace() {
    while (ok_ && !atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (c == '/' && peek(1) == '*') {
        const std::size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) {
          ok_ = false;
          return;
        }
        at_ = end + 2;
      } else if (c == '/' && peek(1) == '/') {
        const std::size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else {
        return;
      }
    }
  }

  // An empty unquoted run gives nothing, so "key = ;" is refused.
  std::optional<std::string> string() {
    if (take('"')) {
      return quoted();
    }
    const std::size_t begin = at_;
    while (!atEnd() && isUnquotedCharacter(peek())) {
      ++at_;
    }
    if (at_ == begin) {
      return std::nullopt;
    }
    return std::string(text_.substr(begin, at_ - begin));
  }

  // Runs between quotes and backslashes are copied whole; a line break inside quotes is kept as
  // is, and a missing closing quote fails.
  std::optional<std::string> quoted() {
    std::string out;
    while (true) {
      const std::size_t stop = text_.find_first_of("\"\\", at_);
      if (stop == std::string_view::npos) {
        return std::nullopt;
      }
      out.append(text_.substr(at_, stop - at_));
      at_ = stop + 1;
      if (text_[stop] == '"') {
        return out;
      }
      if (!escape(out)) {
        return std::nullopt;
      }
    }
  }

  // The character after a backslash; a \U that leaves half a surrogate pair is refused.
  bool escape(std::string& out) {
    // A backslash as the last character fails.
    if (atEnd()) {
      return false;
    }
    const char c = text_[at_++];
    switch (c) {
      case 'n':
        out.push_back('\n');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 'U':
        return unicodeEscape(out);
      default:
        break;
    }
    // Up to three octal digits are read: "\101" gives "A", and "\1012" gives "A" then "2".
    if (c >= '0' && c <= '7') {
      int value = c - '0';
      for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits) {
        value = value * 8 + (text_[at_++] - '0');
      }
      appendUtf8(out, value);
      return true;
    }
    // Any other escaped character stands for itself (\" and \\ among them).
    out.push_back(c);
    return true;
  }

  // Exactly four hex digits; the position moves only when all four are valid.
  std::optional<char16_t> hexUnit() {
    if (at_ + 4 > text_.size()) {
      return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(text_[at_ + static_cast<std::size_t>(i)]);
      if (digit < 0) {
        return std::nullopt;
      }
      value = value * 16 + digit;
    }
    at_ += 4;
    return static_cast<char16_t>(value);
  }

  // A lead surrogate must be followed at once by a \U trail. Example: \UD83D\UDE00 becomes the
  // single code point U+1F600, written as four UTF-8 bytes.
  bool unicodeEscape(std::string& out) {
    const auto unit = hexUnit();
    if (!unit || U16_IS_TRAIL(*unit)) {
      return false;
    }
    if (!U16_IS_LEAD(*unit)) {
      appendUtf8(out, *unit);
      return true;
    }
    if (peek() != '\\' || peek(1) != 'U') {
      return false;
    }
    at_ += 2;
    const auto trail = hexUnit();
    if (!trail || !U16_IS_TRAIL(*trail)) {
      return false;
    }
    appendUtf8(out, U16_GET_SUPPLEMENTARY(*unit, *trail));
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

namespace {

// The UTF-16 byte order marks pick the byte order; a UTF-8 mark is dropped, and text with no mark
// is taken as UTF-8. substr on a shorter input only gives fewer bytes.
std::optional<std::string> referenceUtf8Text(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    return fromUtf16(bytes.substr(2), false);
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    return fromUtf16(bytes.substr(2), true);
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  if (!validUtf8(bytes)) {
    return std::nullopt;
  }
  return std::string(bytes);
}

}  // namespace

// Nothing when the encoding is bad or the parse fails.
std::optional<StringTable> referenceTextStrings(std::string_view bytes) {
  const std::optional<std::string> text = referenceUtf8Text(bytes);
  if (!text) {
    return std::nullopt;
  }
  return Parser(*text).table();
}

}  // namespace velmora::testing
