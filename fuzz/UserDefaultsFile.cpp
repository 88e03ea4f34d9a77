// The user-defaults file as the store reads it at launch and after every other process's write,
// and as the store writes it back: a file it lets itself write reads again, and a file it reads is
// never one it would call past the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/PlistCodec.h"

using velmora::desktop::PlistCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto value = PlistCodec::read(bytes);
  const bool pastTheBounds = PlistCodec::isPastTheBounds(bytes);
  if (!value) {
    return 0;
  }
  if (pastTheBounds) {
    std::abort();
  }
  const auto normalized = PlistCodec::normalized(*value);
  if (const auto* dictionary = std::get_if<velmora::PropertyDictionary>(&normalized.value)) {
    const auto written = PlistCodec::binary(*dictionary);
    if (PlistCodec::readsBack(written) && !PlistCodec::read(written)) {
      std::abort();
    }
  }
  return 0;
}
