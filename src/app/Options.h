#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ProcessInfo.h"

namespace velmora::app {

// What the program was asked on its command line.
struct Options {
  std::string desktop;
  std::string script;
  std::string png;
  std::string home;
  std::string launchedFrom;
  bool realTime = false;
  bool calls = false;  // print the Accessibility calls each level cost
  // Where usage reports and feedback go: the maker's service unless given.
  std::string service;
  std::string certificateAuthorities;  // a file of the authorities HTTPS trusts instead
  ProcessInfo process;
};

Options parse(int argc, char** argv);

// The file of certificate authorities asked for, if any.
std::optional<std::filesystem::path> certificateAuthorities(const Options& options);
// The user's home folder: --home when given, else $HOME; empty when neither.
std::filesystem::path homeFolder(const Options& options);

// The user's configuration folder: under --home when given, else the XDG one.
std::filesystem::path configFolder(const Options& options);

}  // namespace velmora::app
