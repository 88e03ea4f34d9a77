#pragma once

#include "platform/FlatStringTable.h"

namespace velmora::desktop {

// Readers of the binary and XML forms of a ".strings" file in the shape Office writes them: one
// dictionary of texts and nothing else, without building a property-list tree. Each reads the
// table's bytes, leaving them as they are, and either takes the file (true) or leaves it (false,
// the table empty) to the reader of the whole format; a file they take gives what that reader
// gives. They read nothing outside the bytes whatever they hold.

// "bplist00": a dictionary at the top whose keys and values are texts without a NUL character:
// ASCII, or UTF-16 that is not empty and holds no surrogates; texts named by many entries count
// at each towards the bound on the tree that the general reader puts on files (PlistCheck).
bool readFlatBinaryStrings(FlatStringTable& table);

// An optional UTF-8 mark, declarations and comments, then "<plist ...><dict>" (or "<dict/>"), pairs
// of
// "<key>...</key>" and "<string>...</string>" with white space between them, "</dict></plist>",
// and white space to the end; texts in UTF-8 without a NUL character, whose only markup is the
// five named entities.
bool readFlatXmlStrings(FlatStringTable& table);

}  // namespace velmora::desktop
