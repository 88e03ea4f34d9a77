// The user-defaults file as the store reads it at launch and after every other process's write.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/PlistCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value =
      velmora::desktop::PlistCodec::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value) {
    (void)velmora::desktop::PlistCodec::normalized(*value);
  }
  return 0;
}
