/*
 * Checks how LetterSize reads and writes the "letterSize" entry of a defaults store, and which
 * badge measures each size gives. Only the exact lowercase texts "small", "medium" and "large" map
 * to their sizes. Any other stored value falls back to medium: different case, an unknown word, a
 * non-string value or no entry at all. setCurrent writes the same text that storedText returns.
 * current() reflects every later change or removal.
 */
#include "engine/LetterSize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop/sim/MemoryDefaults.h"

namespace velmora {
namespace {

// One stored value and the size current() must report for it; std::nullopt means the key is never
// written.
struct StoredCase {
  std::optional<PropertyValue> stored;
  LetterSize::Case expected;
};

class LetterSizeReading : public ::testing::TestWithParam<StoredCase> {};

TEST_P(LetterSizeReading, ReadsTheStoredTextOrFallsBackToMedium) {
  desktop::MemoryDefaults defaults;
  // The key is set only when a value is given, so the nullopt case reads a store with no
  // "letterSize" entry.
  if (GetParam().stored) {
    defaults.set("letterSize", *GetParam().stored);
  }
  EXPECT_EQ(LetterSize::current(defaults), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LetterSizeReading,
    ::testing::Values(StoredCase{std::nullopt, LetterSize::medium},
                      StoredCase{PropertyValue{std::string("small")}, LetterSize::small},
                      StoredCase{PropertyValue{std::string("medium")}, LetterSize::medium},
                      StoredCase{PropertyValue{std::string("large")}, LetterSize::large},
                      StoredCase{PropertyValue{std::string("Large")}, LetterSize::medium},
                      StoredCase{PropertyValue{std::string("huge")}, LetterSize::medium},
                      StoredCase{PropertyValue{std::int64_t{2}}, LetterSize::medium}));

TEST(LetterSize, IsReadAfreshAfterEveryChange) {
  desktop::MemoryDefaults defaults;
  // Each pass changes to a different size than the pass before, so a value kept from an earlier
  // read would fail the check.
  for (LetterSize::Case size : {LetterSize::large, LetterSize::small, LetterSize::medium}) {
    LetterSize::setCurrent(defaults, size);
    EXPECT_EQ(defaults.string("letterSize"), std::string(LetterSize(size).storedText()));
    EXPECT_EQ(LetterSize::current(defaults), size);
  }
  // Removing the key must bring back the medium fallback, not the last size written.
  defaults.remove("letterSize");
  EXPECT_EQ(LetterSize::current(defaults), LetterSize::medium);
}

TEST(LetterSize, GivesEachSizeItsMeasures) {
  // All four values of BadgeMeasures are pinned exactly, and each of them grows from small through
  // medium to large.
  EXPECT_EQ(LetterSize(LetterSize::small).measures(), (BadgeMeasures{10, 14, 3.5, 4}));
  EXPECT_EQ(LetterSize(LetterSize::medium).measures(), (BadgeMeasures{11, 16, 4, 4.5}));
  EXPECT_EQ(LetterSize(LetterSize::large).measures(), (BadgeMeasures{13, 19, 5, 5.5}));
}

}  // namespace
}  // namespace velmora
