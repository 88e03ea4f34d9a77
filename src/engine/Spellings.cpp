// The on-screen spellings of Office's texts and the plain form of names. Both run on every text
// of every string file of a bundle while a map is built, so the common texts, plain ASCII, take
// neither an allocation nor an expression.
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/ExcelNames.h"
#include "engine/SpellingList.h"
#include "engine/UnicodeText.h"

namespace velmora::ExcelNames {
namespace {

bool isInvisible(UChar32 c) {
  return c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2068 || c == 0x2069;
}

// What a byte means to the spellings: nothing, the end of the main part ("|"), or a mark that
// the cleaning changes ("&", "%", a line feed, anything not ASCII).
enum class ByteKind : std::uint8_t { plain, bar, mark };
constexpr std::array<ByteKind, 256> byteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (std::size_t c = 0x80; c < 256; ++c) {
    kinds[c] = ByteKind::mark;
  }
  kinds['|'] = ByteKind::bar;
  kinds['&'] = kinds['%'] = kinds['\n'] = ByteKind::mark;
  return kinds;
}();

#if defined(__SSE2__)
// Whether sixteen bytes hold no bar and no mark.
bool isCleanBlock(const char* at) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('%'))),
                                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('|'))));
  // A byte of 0x80 or more has its high bit set, which the mask takes as it is.
  return (_mm_movemask_epi8(marks) | _mm_movemask_epi8(block)) == 0;
}
#endif

bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmedAscii(std::string_view text) {
  while (!text.empty() && isSpaceOrTab(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpaceOrTab(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool isComposed(std::string_view text) {
  if (isAscii(text)) {
    return true;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return false;
  }
  const bool normal = nfc->isNormalizedUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normal;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void removeAll(std::string& text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

// The text without its parenthesised accelerators, "(&F)"; unchanged when it has none.
std::string withoutAccelerators(const std::string& text) {
  if (text.find("(&") == std::string::npos) {
    return text;  // nothing to match: spare the expression
  }
  static const icu::RegexPattern* pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    return icu::RegexPattern::compile(icu::UnicodeString(u"\\(&\\w\\)"), where, status);
  }();
  if (pattern == nullptr) {
    return text;
  }
  UErrorCode status = U_ZERO_ERROR;
  const auto source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(source, status));
  if (U_FAILURE(status) || !matcher) {
    return text;
  }
  const icu::UnicodeString stripped = matcher->replaceAll(icu::UnicodeString(), status);
  if (U_FAILURE(status)) {
    return text;
  }
  std::string out;
  stripped.toUTF8String(out);
  return out;
}

bool endsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// One variant made into what the screen shows: "&&" is one ampersand and any other "&" marks an
// accelerator, "%@" is the application's name.
std::string cleaned(std::string variant, std::string_view appName) {
  if (variant.find('&') != std::string::npos) {
    replaceAll(variant, "&&", std::string_view("\0", 1));
    removeAll(variant, '&');
    std::replace(variant.begin(), variant.end(), '\0', '&');
  }
  std::replace(variant.begin(), variant.end(), '\n', ' ');
  if (variant.find("%@") != std::string::npos) {
    replaceAll(variant, "%@", appName);
  }
  return plain(variant);
}

}  // namespace

// plain(), appended to `out`, in one pass without a list of the text's scalars: it runs on every
// text of every string file of the bundle.
void appendPlain(std::string& out, std::string_view text) {
  if (isAscii(text)) {
    out.append(trimmedAscii(text));  // nothing invisible, no other space
    return;
  }
  const std::size_t start = out.size();
  std::size_t keptEnd = start;  // the end of the last scalar that is not a space
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (isInvisible(c)) {
      continue;
    }
    const bool space = c < 0x80 ? c == ' ' || c == '\t' : c == 0xA0 || isTrimmedSpace(c);
    if (space && out.size() == start) {
      continue;  // leading
    }
    if (c == 0xA0) {
      out.push_back(' ');
    } else {
      out.append(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(i - begin)));
    }
    if (!space) {
      keptEnd = out.size();
    }
  }
  out.resize(keptEnd);
}

std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendPlain(out, text);
  return out;
}

std::vector<std::string> spellings(std::string_view text, std::string_view appName) {
  const std::string main(text.substr(0, text.find('|')));
  std::vector<std::string> variants;
  if (std::string stripped = withoutAccelerators(main); stripped != main) {
    variants = {std::move(stripped), main};
  } else {
    variants = {main};
  }
  std::vector<std::string> out;
  for (std::string& variant : variants) {
    std::string clean = cleaned(std::move(variant), appName);
    std::optional<std::string> shortened;
    for (std::string_view ellipsis : {std::string_view("..."), std::string_view("\u2026")}) {
      if (endsWith(clean, ellipsis)) {
        shortened = plain(std::string_view(clean).substr(0, clean.size() - ellipsis.size()));
        break;
      }
    }
    out.push_back(std::move(clean));
    if (shortened) {
      out.push_back(std::move(*shortened));
    }
  }
  return out;
}

// The common texts take no allocation and no expression.
void composedSpellings(std::string_view text, std::string_view appName, SpellingList& out) {
  out.clear();
  std::size_t mainEnd = text.size();
  bool marked = false;
  // Eight bytes at a time while none is a bar or a mark; then byte by byte.
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const auto has = [&](std::uint64_t word, char c) {
    const std::uint64_t v = word ^ (ones * static_cast<std::uint8_t>(c));
    return (v - ones) & ~v & highs;
  };
  std::size_t start = 0;  // the bytes before it hold no bar and no mark
  bool spotless = false;  // no byte holds one
#if defined(__SSE2__)
  if (text.size() >= 16) {
    // Sixteen bytes at a time, the last sixteen read at once, overlapping.
    while (start + 16 <= text.size() && isCleanBlock(text.data() + start)) {
      start += 16;
    }
    if (start + 16 > text.size()) {
      spotless = start == text.size() || isCleanBlock(text.data() + text.size() - 16);
      start = spotless ? text.size() : text.size() - 16;
    }
  }
#endif
  for (; !spotless && start + 8 <= text.size(); start += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + start, sizeof word);
    if (((word & highs) | has(word, '&') | has(word, '%') | has(word, '\n') | has(word, '|')) !=
        0) {
      break;
    }
  }
  for (std::size_t i = start; !spotless && i < text.size(); ++i) {
    const ByteKind kind = byteKinds[static_cast<std::uint8_t>(text[i])];
    if (kind == ByteKind::bar) {
      mainEnd = i;
      break;
    }
    marked = marked || kind == ByteKind::mark;
  }
  const std::string_view main = text.substr(0, mainEnd);
  if (!marked) {
    // ASCII without marks: the plain form only trims spaces and tabs, and is composed already.
    const std::string_view clean = trimmedAscii(main);
    out.addOutside(clean);
    if (clean.ends_with("...")) {
      out.addOutside(trimmedAscii(clean.substr(0, clean.size() - 3)));
    }
    return;
  }
  if (main.find("(&") != std::string_view::npos) {
    for (const std::string& spelling : spellings(text, appName)) {
      out.addCopy(composed(spelling));
    }
    return;
  }
  // As cleaned(): "&&" is one ampersand, any other "&" goes, a line feed reads as a space, then
  // "%@" is the application's name.
  std::string& clean = out.scratch();
  clean.clear();
  const bool ampersands = main.find('&') != std::string_view::npos;
  for (std::size_t i = 0; i < main.size(); ++i) {
    const char c = main[i];
    if (ampersands && c == '&') {
      if (i + 1 < main.size() && main[i + 1] == '&') {
        clean.push_back('&');
        ++i;
      }
    } else if (ampersands && c == '\0') {
      clean.push_back('&');  // the placeholder of "&&" turns every NUL into an ampersand
    } else {
      clean.push_back(c == '\n' ? ' ' : c);
    }
  }
  if (clean.find("%@") != std::string::npos) {
    replaceAll(clean, "%@", appName);
  }
  out.addPlain(clean);
  const std::string_view first = out[0];
  for (std::string_view ellipsis : {std::string_view("..."), std::string_view("\u2026")}) {
    if (first.ends_with(ellipsis)) {
      std::string& shortened = out.second();
      shortened.assign(first.substr(0, first.size() - ellipsis.size()));
      out.addPlain(shortened);
      break;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!isComposed(out[i])) {
      std::vector<std::string> all;
      for (std::size_t j = 0; j < out.size(); ++j) {
        all.push_back(composed(out[j]));
      }
      out.clear();
      for (const std::string& spelling : all) {
        out.addCopy(spelling);
      }
      return;
    }
  }
}

}  // namespace velmora::ExcelNames
