#include "engine/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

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
