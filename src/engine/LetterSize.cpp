/*
 * Keeps the chosen badge size in the user defaults under one key and turns each size into its
 * stored text and its badge measures.
 */
#include "engine/LetterSize.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {

constexpr std::string_view kKey = "letterSize";

}  // namespace

LetterSize LetterSize::current(const UserDefaults& defaults) {
  const std::optional<std::string> stored = defaults.string(kKey);
  // Compares the stored text with each case's text; absent or unknown text falls through to
  // medium.
  for (Case size : allCases) {
    if (stored && *stored == LetterSize(size).storedText()) {
      return size;
    }
  }
  return medium;
}

void LetterSize::setCurrent(UserDefaults& defaults, LetterSize size) {
  defaults.set(kKey, PropertyValue{std::string(size.storedText())});
}

PropertyDictionary LetterSize::settingAtLargest() {
  std::string_view longest;
  // Keeps the longest text, the earlier one on ties: "medium" (6 letters) beats "small" and
  // "large" (5).
  for (Case size : allCases) {
    longest = std::max(longest, LetterSize(size).storedText(),
                       [](auto shorter, auto longer) { return shorter.size() < longer.size(); });
  }
  return {{std::string(kKey), {std::string(longest)}}};
}

std::string_view LetterSize::storedText() const {
  switch (case_) {
    case small:
      return "small";
    case medium:
      return "medium";
    case large:
      return "large";
  }
  // Reached only by a value outside the three cases, which then reads as medium.
  return "medium";
}

BadgeMeasures LetterSize::measures() const {
  switch (case_) {
    case small:
      return {10, 14, 3.5, 4};
    case medium:
      return {11, 16, 4, 4.5};
    case large:
      return {13, 19, 5, 5.5};
  }
  // A value outside the three cases gets the medium measures.
  return {11, 16, 4, 4.5};
}

}  // namespace velmora
