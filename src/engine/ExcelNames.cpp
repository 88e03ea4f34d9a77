#include "engine/ExcelNames.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "engine/UnicodeText.h"

namespace velmora::ExcelNames {
namespace {

NameMap& mapInForce() {
  static NameMap map;
  return map;
}

bool isInvisible(UChar32 c) {
  return c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2068 || c == 0x2069;
}

// Unicode space separators and the tab; line breaks are not trimmed.
bool isTrimmedSpace(UChar32 c) {
  return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

struct Scalar {
  UChar32 value;
  std::size_t begin;
  std::size_t end;
};

std::vector<Scalar> scalars(std::string_view text) {
  std::vector<Scalar> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    out.push_back({c, static_cast<std::size_t>(begin), static_cast<std::size_t>(i)});
  }
  return out;
}

}  // namespace

std::string plain(std::string_view text) {
  std::vector<Scalar> kept;
  for (const Scalar& s : scalars(text)) {
    if (isInvisible(s.value)) {
      continue;
    }
    kept.push_back(s);
  }
  std::size_t first = 0;
  std::size_t last = kept.size();
  auto spaceAt = [&](std::size_t i) {
    return kept[i].value == 0xA0 || isTrimmedSpace(kept[i].value);
  };
  while (first < last && spaceAt(first)) {
    ++first;
  }
  while (last > first && spaceAt(last - 1)) {
    --last;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = first; i < last; ++i) {
    if (kept[i].value == 0xA0) {
      out.push_back(' ');
    } else {
      out.append(text.substr(kept[i].begin, kept[i].end - kept[i].begin));
    }
  }
  return out;
}

std::optional<std::vector<std::string>> names(std::string_view text) {
  const NameMap& map = mapInForce();
  if (map.empty()) {
    return std::nullopt;
  }
  if (auto found = map.find(composed(plain(text))); found != map.end()) {
    return found->second;
  }
  return std::nullopt;
}

const NameMap& british() {
  return mapInForce();
}

void putInForce(NameMap map) {
  NameMap keyed;
  for (auto& [key, value] : map) {
    keyed.emplace(composed(key), std::move(value));
  }
  mapInForce() = std::move(keyed);
}

}  // namespace velmora::ExcelNames
