// A bundle's Info.plist as the program reads it at launch.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/PlistBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)velmora::desktop::readPropertyListDictionary(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
