/*
 * Removes the last user-perceived character by running ICU's character break iterator over a
 * UTF-16 copy of the text. It then maps the break back to a UTF-8 length by re-encoding the text
 * before it.
 */
#include "desktop/TextInput.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmora::desktop {

std::string_view withoutLastCharacter(std::string_view text) {
  if (text.empty()) {
    return text;
  }
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    // If the iterator cannot be created, one byte is dropped instead.
    return text.substr(0, text.size() - 1);
  }
  characters->setText(unicode);
  // preceding() can give −1 when no break precedes, so the start is clamped to 0 below.
  const int32_t lastStart = characters->preceding(unicode.length());
  // The UTF-8 length of the text before the last character.
  std::string kept;
  // For example, "ae" followed by U+0301 gives a last start of 1, so kept is "a" and one byte is
  // returned.
  unicode.tempSubString(0, std::max(0, lastStart)).toUTF8String(kept);
  return text.substr(0, kept.size());
}

}  // namespace velmora::desktop
