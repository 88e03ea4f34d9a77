#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::ExcelNames {

using NameMap = std::map<std::string, std::vector<std::string>>;

// The plain form of an on-screen name: invisible marks and isolates removed, no-break spaces read
// as spaces, white space trimmed at both ends.
std::string plain(std::string_view text);

// The table names the map in force holds for the text's plain form, most frequent first.
std::optional<std::vector<std::string>> names(std::string_view text);

// The map in force, read and written only on the session queue. Its keys are plain forms.
const NameMap& british();
void putInForce(NameMap map);

}  // namespace velmora::ExcelNames
