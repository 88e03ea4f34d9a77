#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)velmora::desktop::readBinaryStrings(bytes);
  return 0;
}
