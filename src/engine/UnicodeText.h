#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Texts are compared as Unicode text: canonically equivalent spellings are equal and nothing else
// is folded. Keys of name maps are kept in this composed form so that plain lookups compare so.
std::string composed(std::string_view utf8);

bool sameText(std::string_view a, std::string_view b);

}  // namespace velmora
