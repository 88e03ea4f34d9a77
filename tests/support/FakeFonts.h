#pragma once

#include <string_view>

#include "platform/Fonts.h"

namespace velmora::test {

// A font whose every character is `advance` ems wide, so that badge sizes can be worked out by
// hand: at 11 points, "A" is 6.6 wide and "AB" 13.2.
class FakeFonts final : public Fonts {
 public:
  explicit FakeFonts(double advance = 0.6) : advance_(advance) {}

  double textWidth(std::string_view text, const Font& font) const override {
    double characters = 0;
    for (unsigned char c : text) {
      characters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return characters * advance_ * font.size;
  }
  FontMetrics metrics(const Font& font) const override {
    return {0.7 * font.size, -0.2 * font.size};
  }

 private:
  double advance_;
};

}  // namespace velmora::test
