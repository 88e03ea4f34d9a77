#pragma once

#include <map>
#include <string>

namespace velmora {

// American-English control names and the British-English names the tables use (one map for all
// three applications). Keys are unique; built once on first use.
const std::map<std::string, std::string>& britishNames();

}  // namespace velmora
