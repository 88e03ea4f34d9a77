#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/UserDefaults.h"

namespace velmora::desktop {

// Property lists to our values and back, through libplist. Reading takes the binary or the XML
// form (in UTF-8, or in UTF-16 or UTF-32 with its byte-order mark: MarkedXml) and never hands
// libplist what it cannot take (PlistCheck); it reads the small lists (the settings, Info.plist
// files), and a list of more values or more bytes of text and data than they hold
// (PlistCheck::smallList) reads as nothing.
// Every kind of value that libplist reads is kept, the UIDs of keyed archives too.
// Writing makes the binary form, which may hold more than read() takes: readsBack() tells.
//
// Integers of eight and sixteen bytes are signed, those of fewer unsigned; those above the largest
// std::int64_t and dates that PropertyDate cannot hold exactly are read as PropertyUnsigned and
// PropertyRawDate, and every number and date is written back as it was read: unsigned integers in
// sixteen bytes, negative ones in eight, dates to the bit. A sixteen-byte integer beyond both
// std::int64_t and std::uint64_t, which no settings file holds, reads as its low eight bytes.
//
// Values come back as a relaunch reads them (normalized): dates to the millisecond; texts as valid
// UTF-8 (an ill-formed sequence, or a UTF-16 surrogate without its partner, becomes U+FFFD)
// ending before any NUL character.
class PlistCodec {
 public:
  static std::optional<PropertyValue> read(std::string_view bytes);
  // Whether read() gives nothing because the list holds more than the small lists do.
  static bool isPastTheBounds(std::string_view bytes);
  static std::string binary(const PropertyDictionary& dictionary);
  // Whether read() takes what binary() made, as to its bounds.
  static bool readsBack(std::string_view binary);

  static PropertyValue normalized(PropertyValue value);
  // False for arrays and dictionaries nested deeper than a file may be (PlistCheck).
  static bool readableDepth(const PropertyValue& value);
  static std::string mendedText(std::string_view text);
};

}  // namespace velmora::desktop
