#pragma once

#include <optional>
#include <string_view>

#include "platform/FlatStringTable.h"
#include "platform/Localizations.h"

namespace velmora::desktop {

// The text values of a property-list dictionary in any of the forms a ".strings" file comes in:
// binary, XML or the old text form. Absent when the bytes hold no whole dictionary.
std::optional<StringTable> readStringTable(std::string_view bytes);

// The same from the table's own bytes, which the text form's reader rewrites in place: false,
// and the table empty, when they hold no whole dictionary. Files in the shape Office writes are
// read without building a property-list tree; any other binary or XML file goes through libplist.
bool readStringsInto(FlatStringTable& table);

// The binary form alone ("bplist00"), through libplist.
std::optional<StringTable> readBinaryStrings(std::string_view bytes);
// The XML form alone, through libplist: in UTF-8 with or without its byte-order mark, or in UTF-16
// or UTF-32 with theirs, which decides the encoding whatever the declaration says.
std::optional<StringTable> readXmlStrings(std::string_view bytes);

}  // namespace velmora::desktop
