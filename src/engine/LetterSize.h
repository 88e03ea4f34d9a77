#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/UserDefaults.h"

namespace velmora {

// The badge measures in points: the letters' type size, the badge's height, the room beside the
// letters and the corner radius.
struct BadgeMeasures {
  double type = 0;
  double height = 0;
  double padding = 0;
  double cornerRadius = 0;
  bool operator==(const BadgeMeasures&) const = default;
};

// How large the badges are drawn, chosen in the settings and kept in the user defaults.
class LetterSize {
 public:
  enum Case : std::uint8_t { small, medium, large };

  constexpr LetterSize(Case size) : case_(size) {}   // NOLINT: a case is a letter size
  constexpr operator Case() const { return case_; }  // NOLINT: for switch and comparison

  static constexpr std::array<Case, 3> allCases{small, medium, large};

  // The size kept under "letterSize", read afresh: medium when absent or unknown.
  static LetterSize current(const UserDefaults& defaults);
  static void setCurrent(UserDefaults& defaults, LetterSize size);
  // "letterSize" with the longest text it may hold, for the store to keep room for it.
  static PropertyDictionary settingAtLargest();

  // The text that stands for the size in the user defaults.
  std::string_view storedText() const;
  BadgeMeasures measures() const;

 private:
  Case case_;
};

}  // namespace velmora
