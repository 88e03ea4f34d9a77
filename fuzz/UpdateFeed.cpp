#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/UpdateFeed.h"

namespace {

// A text shown in a sentence is UTF-8 on one line, holds nothing that hides or reorders it, and
// is bounded whatever it was made from.
void checkShown(const std::string& shown) {
  constexpr std::int32_t mostCodePoints = 40 * 8 + 1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(shown.data());
  const auto length = static_cast<std::int32_t>(shown.size());
  std::int32_t codePoints = 0;
  for (std::int32_t at = 0; at < length; ++codePoints) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    const auto type = c < 0 ? std::int8_t{U_CONTROL_CHAR} : u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
        type == U_PARAGRAPH_SEPARATOR ||
        u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      std::abort();
    }
  }
  if (codePoints > mostCodePoints) {
    std::abort();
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
