#pragma once

#include <optional>
#include <string_view>

#include "platform/Localizations.h"

namespace velmora::desktop {

// Reads the old text form of a ".strings" file: `"key" = "value";` pairs, with or without
// enclosing braces, quoted or unquoted strings, /* */ and // comments, the escapes \n \t \" \\,
// \U with four hex digits and octal, in UTF-8 (with or without a byte-order mark) or in UTF-16
// of either order with its mark. The last of two equal keys wins. A file that cannot be read
// whole gives nothing, never part of it.
std::optional<StringTable> readTextStrings(std::string_view bytes);

// The bytes as UTF-8: a UTF-8 mark dropped, UTF-16 with its mark converted; absent when they are
// not valid text in that encoding.
std::optional<std::string> utf8Text(std::string_view bytes);

bool isValidUtf8(std::string_view text);

}  // namespace velmora::desktop
