#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/UpdateFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto feed = velmora::desktop::readUpdateFeed(text);
  (void)velmora::desktop::newestUpdate(feed.items, "1.0", "14.5");
  if (const auto left = velmora::desktop::leftOutUpdate(feed, "1.0", "14.5")) {
    (void)velmora::desktop::describe(*left);
  }
  if (const auto version = velmora::desktop::parseBuildVersion(text)) {
    (void)(*version <=> *velmora::desktop::parseBuildVersion("1.2.3"));
  }
  return 0;
}
