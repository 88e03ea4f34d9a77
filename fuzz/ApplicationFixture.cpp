// The simulated Office window's fixtures, in both forms: the first byte chooses JSON or text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ManualClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  velmora::desktop::ManualClock clock;
  if (data[0] & 1) {
    const auto fixture = nlohmann::json::parse(text, nullptr, false);
    if (!fixture.is_discarded()) {
      (void)velmora::desktop::ApplicationFixture::fromJson(fixture, clock);
    }
  } else {
    (void)velmora::desktop::ApplicationFixture::fromText(text, clock);
  }
  return 0;
}
