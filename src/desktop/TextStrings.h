#pragma once

#include <optional>
#include <string_view>

#include "platform/FlatStringTable.h"
#include "platform/Localizations.h"

namespace velmora::desktop {

// Reads the old text form of a ".strings" file: `"key" = "value";` pairs, with or without
// enclosing braces, quoted or unquoted strings, /* */ and // comments, the escapes \n \t \" \\,
// \U with four hex digits and octal, in UTF-8 (with or without a byte-order mark) or in UTF-16
// of either order with its mark. The last of two equal keys wins. A file that cannot be read
// whole gives nothing, never part of it.
std::optional<StringTable> readTextStrings(std::string_view bytes);

// The same from the table's own bytes, which it rewrites in place: false, and the table empty,
// when they cannot be read whole.
bool readTextStringsInto(FlatStringTable& table);

bool isValidUtf8(std::string_view text);

// What a reader of a flat table's own bytes makes of `bytes`, as a table of its own; absent when
// the reader refuses them.
std::optional<StringTable> stringTableBy(bool (*read)(FlatStringTable&), std::string_view bytes);

}  // namespace velmora::desktop
