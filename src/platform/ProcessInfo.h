#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmora {

// This process's environment and command-line arguments.
struct ProcessInfo {
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
};

}  // namespace velmora
