/*
 * Helpers for comparing, trimming, counting and cutting UTF-8 text as Unicode. Each one first
 * tries a pure-ASCII path through isAscii and uses ICU only for other text. Comparison goes
 * through the canonically composed form from ICU's shared NFC normalizer. Trimming steps over
 * scalars with U8_NEXT and U8_PREV, while counting and cutting use the root locale's character
 * break iterator, with CR LF as one character in ASCII. The functions share no state of their own,
 * so they can be called in any order.
 */
#include "engine/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace velmora {

// Reads eight bytes at once, copied into a word to avoid unaligned loads; any byte of 0x80 or more
// sets a bit of the mask. Empty text counts as ASCII.
bool isAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) {
      return false;
    }
  }
  for (; at < text.size(); ++at) {
    if (static_cast<std::uint8_t>(text[at]) >= 0x80) {
      return false;
    }
  }
  return true;
}

bool isTrimmedSpace(UChar32 c) {
  return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

namespace {

bool isLetterOrNumber(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

icu::UnicodeString fromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

std::string composed(std::string_view utf8) {
  if (isAscii(utf8)) {
    return std::string(utf8);  // ASCII is always in composed form
  }
  // On any ICU failure the input comes back unchanged rather than an empty string.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return std::string(utf8);
  }
  const auto source = fromUtf8(utf8);
  // Already-composed text is returned as given, sparing the normalize and the UTF-16 round trip.
  if (nfc->isNormalized(source, status) && U_SUCCESS(status)) {
    return std::string(utf8);
  }
  // isNormalized may have left a failure in status, which would make normalize do nothing.
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = nfc->normalize(source, status);
  if (U_FAILURE(status)) {
    return std::string(utf8);
  }
  std::string out;
  normal.toUTF8String(out);
  return out;
}

// Two different ASCII texts cannot be canonically equivalent, because ASCII is already composed.
// Mixed texts are compared in composed form, so "e" plus U+0301 equals "é".
bool sameText(std::string_view a, std::string_view b) {
  if (a == b) {
    return true;
  }
  if (isAscii(a) && isAscii(b)) {
    return false;
  }
  return composed(a) == composed(b);
}

// Returns a copy and trims only space separators and tabs. A line feed at either end stays, unlike
// trimmingWhitespace.
std::string trimmedSpaces(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (!isTrimmedSpace(c)) {
      break;
    }
    begin = next;
  }
  int32_t end = length;
  // The backward scan stops at `begin`, so an all-space text gives an empty string.
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, 0, previous, c);
    if (!isTrimmedSpace(c)) {
      break;
    }
    end = previous;
  }
  return std::string(
      utf8.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// Upper-cases before splitting into clusters, so one "ß" gives "S" and "S". Each cluster is judged
// by its first scalar only. The result is empty if the break iterator cannot be made.
std::vector<std::string> upperCasedLettersAndNumbers(std::string_view utf8) {
  icu::UnicodeString upper = fromUtf8(utf8);
  upper.toUpper(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    return {};
  }
  clusters->setText(upper);
  std::vector<std::string> out;
  for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
       start = end, end = clusters->next()) {
    if (!isLetterOrNumber(upper.char32At(start))) {
      continue;
    }
    std::string character;
    upper.tempSubStringBetween(start, end).toUTF8String(character);
    out.push_back(composed(character));
  }
  return out;
}

}  // namespace velmora

namespace velmora {

namespace {

// In ASCII text every byte is a character of its own but for CR LF, which is one.
bool isWindowsLineBreakAt(std::string_view ascii, std::size_t at) {
  // The bounds check comes before the read of the next byte, so a final CR stays one character.
  return ascii[at] == '\r' && at + 1 < ascii.size() && ascii[at + 1] == '\n';
}

// One character per byte, minus one per CR LF: "a\r\nb" is 4 bytes and 3 characters.
std::size_t asciiCharacterCount(std::string_view ascii) {
  std::size_t count = ascii.size();
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    if (isWindowsLineBreakAt(ascii, at)) {
      --count;
    }
  }
  return count;
}

// Returns the byte length of the first `count` characters. For "a\r\nb" with count 2 it is 3, and
// it never runs past the end.
std::size_t asciiLeadingBytes(std::string_view ascii, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < ascii.size(); ++taken) {
    at += isWindowsLineBreakAt(ascii, at) ? 2 : 1;
  }
  return at;
}

}  // namespace

std::string leadingCharacters(std::string_view utf8, std::size_t count) {
  if (isAscii(utf8)) {
    return std::string(utf8.substr(0, asciiLeadingBytes(utf8, count)));
  }
  const auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without a break iterator, code points stand in for characters.
  int32_t end = text.moveIndex32(0, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
  // Advances up to `count` boundaries; if the text runs out first, current() sits at its end and
  // the whole text is kept.
  if (U_SUCCESS(status)) {
    characters->setText(text);
    for (std::size_t taken = 0; taken < count; ++taken) {
      if (characters->next() == icu::BreakIterator::DONE) {
        break;
      }
    }
    // A count of zero keeps nothing.
    end = count == 0 ? 0 : characters->current();
  }
  std::string leading;
  text.tempSubString(0, end).toUTF8String(leading);
  return leading;
}

std::size_t characterCount(std::string_view utf8) {
  if (isAscii(utf8)) {
    return asciiCharacterCount(utf8);
  }
  const auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    // Without a break iterator, code points are counted instead of clusters.
    return static_cast<std::size_t>(text.countChar32());
  }
  characters->setText(text);
  std::size_t count = 0;
  while (characters->next() != icu::BreakIterator::DONE) {
    ++count;
  }
  return count;
}

}  // namespace velmora

namespace velmora {

// Returns a view into the caller's text, so it must not outlive that text.
std::string_view trimmingWhitespace(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    // A malformed sequence gives a negative scalar and ends the trim, so broken bytes at either
    // end are kept.
    if (c < 0 || !u_isUWhiteSpace(c)) {
      break;
    }
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) {
      break;
    }
    end = previous;
  }
  return utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace velmora
