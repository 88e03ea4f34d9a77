#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto table = velmora::desktop::readTextStrings(bytes);
  if (table) {
    for (const auto& [key, value] : *table) {
      if (!velmora::desktop::isValidUtf8(key) || !velmora::desktop::isValidUtf8(value)) {
        __builtin_trap();  // the reader gives text only
      }
    }
  }
  return 0;
}
