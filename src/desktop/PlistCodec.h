#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/UserDefaults.h"

namespace velmora::desktop {

// Property lists to our values and back, through libplist. Reading takes the binary or the text
// form and never hands libplist what it cannot take (PlistCheck); kinds of value that we do not
// keep are left out. Writing makes the binary form.
//
// Values come back as a relaunch reads them (normalized): dates to the millisecond, clamped to the
// years 1933 to 2069 that the binary date field can hold; texts as valid UTF-8 (an ill-formed
// sequence becomes U+FFFD) ending before any NUL character.
class PlistCodec {
 public:
  static std::optional<PropertyValue> read(std::string_view bytes);
  static std::optional<std::string> binary(const PropertyDictionary& dictionary);

  static PropertyValue normalized(PropertyValue value);
  // False for arrays and dictionaries nested deeper than a file may be (PlistCheck).
  static bool readableDepth(const PropertyValue& value);
  static std::string mendedText(std::string_view text);
};

}  // namespace velmora::desktop
