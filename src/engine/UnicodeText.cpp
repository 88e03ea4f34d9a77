#include "engine/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace velmora {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string composed(std::string_view utf8) {
  if (isAscii(utf8)) {
    return std::string(utf8);  // ASCII is always in composed form
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return std::string(utf8);
  }
  const auto source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (nfc->isNormalized(source, status) && U_SUCCESS(status)) {
    return std::string(utf8);
  }
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = nfc->normalize(source, status);
  if (U_FAILURE(status)) {
    return std::string(utf8);
  }
  std::string out;
  normal.toUTF8String(out);
  return out;
}

bool sameText(std::string_view a, std::string_view b) {
  if (a == b) {
    return true;
  }
  if (isAscii(a) && isAscii(b)) {
    return false;
  }
  return composed(a) == composed(b);
}

}  // namespace velmora

namespace velmora {

std::size_t characterCount(std::string_view utf8) {
  if (isAscii(utf8)) {
    return utf8.size();
  }
  const auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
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

std::string_view trimmingWhitespace(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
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
