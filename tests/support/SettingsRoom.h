#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "desktop/PlistCheck.h"
#include "desktop/PlistCodec.h"

namespace velmora::testing {

// What settings take in the settings file, as the store counts them: the fewest values and bytes
// of text and data that a file of them may be given as its bounds and still read (the top
// dictionary counts one value).
struct Taken {
  std::uint64_t values = 0;
  std::uint64_t bytes = 0;
  bool operator==(const Taken&) const = default;
  bool fitsIn(const Taken& room) const { return values <= room.values && bytes <= room.bytes; }
  friend std::ostream& operator<<(std::ostream& out, const Taken& taken) {
    return out << taken.values << " values, " << taken.bytes << " bytes";
  }
};

inline Taken taken(const PropertyDictionary& settings) {
  const std::string file = desktop::PlistCodec::binary(settings);
  constexpr std::uint64_t unbounded = std::uint64_t{1} << 40;
  auto least = [&file](auto boundsOf) {
    std::uint64_t low = 0;
    std::uint64_t high = desktop::PlistCheck::maximumTreeSize;
    while (low < high) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (desktop::PlistCheck::acceptable(file, boundsOf(middle))) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  return {least([](std::uint64_t values) {
            return desktop::PlistCheck::Bounds{values, unbounded};
          }),
          least([](std::uint64_t bytes) {
            return desktop::PlistCheck::Bounds{unbounded, bytes};
          })};
}

}  // namespace velmora::testing
