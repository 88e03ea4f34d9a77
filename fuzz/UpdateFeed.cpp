#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/UpdateFeed.h"

namespace {

constexpr UChar32 zeroWidthJoiner = 0x200D;
constexpr UChar32 emojiPresentationSelector = 0xFE0F;
constexpr UChar32 combiningEnclosingKeycap = 0x20E3;

bool isPictograph(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) != 0;
}
bool isKeycapBase(UChar32 c) {
  return (c >= '0' && c <= '9') || c == '#' || c == '*';
}

// A code point of the character (grapheme cluster as ICU's break iterator finds it) that hides or
// reorders the text around it. The emoji ZWJ sequence's joiner (followed within its character by
// a pictograph) and the emoji presentation selector on a pictograph or in a keycap ([0-9#*],
// U+FE0F, U+20E3) draw as part of an emoji.
bool hides(const icu::UnicodeString& character, std::int32_t at) {
  const UChar32 c = character.char32At(at);
  const std::int32_t next = character.moveIndex32(at, 1);
  const UChar32 after = next < character.length() ? character.char32At(next) : U_SENTINEL;
  const UChar32 before = at > 0 ? character.char32At(character.moveIndex32(at, -1)) : U_SENTINEL;
  if (c == zeroWidthJoiner && after >= 0 && isPictograph(after)) {
    return false;
  }
  if (c == emojiPresentationSelector && before >= 0 &&
      (isPictograph(before) || (isKeycapBase(before) && after == combiningEnclosingKeycap))) {
    return false;
  }
  const auto type = u_charType(c);
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
         type == U_PARAGRAPH_SEPARATOR ||
         u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// A text shown in a sentence is UTF-8 on one line without white space at its ends, holds nothing
// that hides or reorders it, and is bounded whatever it was made from.
void checkShown(const std::string& shown) {
  constexpr std::int32_t mostCodePoints = 40 * 8 + 1;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(shown);
  std::string again;
  if (text.toUTF8String(again) != shown || text.countChar32() > mostCodePoints) {
    std::abort();  // not UTF-8, or too long
  }
  if (!text.isEmpty() &&
      (u_isUWhiteSpace(text.char32At(0)) || u_isUWhiteSpace(text.char32At(text.length() - 1)))) {
    std::abort();
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    std::abort();
  }
  characters->setText(text);
  for (std::int32_t start = 0, end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    const icu::UnicodeString character = text.tempSubStringBetween(start, end);
    for (std::int32_t at = 0; at < character.length(); at = character.moveIndex32(at, 1)) {
      if (hides(character, at)) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto feed = velmora::desktop::readUpdateFeed(text);
  for (const auto& item : feed.items) {
    checkShown(item.displayVersion);
  }
  checkShown(velmora::desktop::shownInASentence(text));
  (void)velmora::desktop::newestUpdate(feed.items, "1.0", "14.5");
  if (const auto left = velmora::desktop::leftOutUpdate(feed, "1.0", "14.5")) {
    (void)velmora::desktop::describe(*left);
  }
  if (const auto version = velmora::desktop::parseBuildVersion(text)) {
    (void)(*version <=> *velmora::desktop::parseBuildVersion("1.2.3"));
  }
  return 0;
}
