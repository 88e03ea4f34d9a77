#pragma once

#include <optional>
#include <string_view>

#include "platform/Localizations.h"

namespace velmora::testing {

// The text form of a ".strings" file read by a plain, slow reader that the program's own reader
// must agree with: the same table, or nothing for the same files.
std::optional<StringTable> referenceTextStrings(std::string_view bytes);

}  // namespace velmora::testing
