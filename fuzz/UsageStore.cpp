// The usage recorder's stored JSON: the daily counts ("usageUses") and the report queue
// ("usageQueue"). The first byte chooses which reader gets the rest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reporting/UsageJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    if (auto queue = velmora::decodedQueue(text)) {
      (void)velmora::queueJson(*queue);
    }
  } else if (auto uses = velmora::decodedUses(text)) {
    (void)velmora::usesJson(*uses);
  }
  return 0;
}
