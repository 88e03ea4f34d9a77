// The text form's reader against the first, plain reader of the same form: the same table, or
// nothing, for every input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"
#include "support/ReferenceTextStrings.h"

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
  if (table != velmora::testing::referenceTextStrings(bytes)) {
    __builtin_trap();
  }
  return 0;
}
