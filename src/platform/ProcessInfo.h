#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmora {

// The running system's version, as three numbers.
struct OperatingSystemVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

// This process's environment and command-line arguments.
struct ProcessInfo {
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
};

}  // namespace velmora
