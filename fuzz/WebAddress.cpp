/*
 * Runs any bytes through the HTTPS address check, then appends a path component to each address it
 * accepts.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (velmora::isHttpsAddress(text)) {
    (void)velmora::appendingPathComponent(text, "usage");
  }
  return 0;
}
