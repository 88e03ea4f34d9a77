#pragma once

#include <optional>
#include <string_view>

#include "platform/FlatStringTable.h"
#include "platform/Localizations.h"

namespace velmora::desktop {

// Reads the old text form of a ".strings" file as the platform's reader takes it: `key = value;`
// pairs and `key;` (a key that is its own value), with or without enclosing braces; strings in
// double or single quotes, or unquoted; /* */ and // comments, a /* comment left open ending the
// file; the escapes \a \b \f \n \r \t \v, \U with one to four hex digits and octal, whose bytes
// from 0200 on are of the NeXTSTEP set. Values that are arrays, dictionaries or data are read and
// left out: the table holds the texts. UTF-8 (with or without its mark), UTF-16 of either order
// with or without its mark, UTF-32 of either order with its mark; a surrogate without its partner,
// in UTF-16 or from \U, reads as U+FFFD. The last of two equal keys wins. Without braces, the first
// thing after a pair's semicolon that cannot begin a key ends the dictionary: the pairs before it
// are kept and nothing after it is read. A file whose first thing can begin no key and no
// dictionary, or that cannot be read whole otherwise, gives nothing, never part of it.
std::optional<StringTable> readTextStrings(std::string_view bytes);

// The same from the table's own bytes, which it rewrites in place: false, and the table empty,
// when they cannot be read whole.
bool readTextStringsInto(FlatStringTable& table);

bool isValidUtf8(std::string_view text);

// What a reader of a flat table's own bytes makes of `bytes`, as a table of its own; absent when
// the reader refuses them.
std::optional<StringTable> stringTableBy(bool (*read)(FlatStringTable&), std::string_view bytes);

}  // namespace velmora::desktop
