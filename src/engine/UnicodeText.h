#pragma once

#include <unicode/umachine.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Texts are compared as Unicode text: canonically equivalent spellings are equal and nothing else
// is folded. Keys of name maps are kept in this composed form so that plain lookups compare so.
std::string composed(std::string_view utf8);

bool sameText(std::string_view a, std::string_view b);

// Whether every byte of the text is ASCII; names nearly always are, and spare ICU then.
bool isAscii(std::string_view text);

// Unicode space separators and the tab, which trimming takes off; line breaks are not trimmed.
bool isTrimmedSpace(UChar32 c);

// The text without Unicode space separators and tabs at either end; line breaks stay.
std::string trimmedSpaces(std::string_view utf8);

// The characters (grapheme clusters) of the text upper-cased without regard to any language, so
// that a sharp s gives two, keeping those whose first scalar is alphabetic or has a numeric type;
// in order and in composed form.
std::vector<std::string> upperCasedLettersAndNumbers(std::string_view utf8);

// The number of characters as the user sees them (grapheme clusters): an emoji or a letter with
// a combining accent counts once.
std::size_t characterCount(std::string_view utf8);

// The text's first `count` characters as the user sees them (grapheme clusters); the whole text
// when it has no more.
std::string leadingCharacters(std::string_view utf8, std::size_t count);

// The text without the white space and line breaks at both ends (Unicode's white space, not only
// ASCII's).
std::string_view trimmingWhitespace(std::string_view utf8);

}  // namespace velmora
