#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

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

// --help: the usage is printed and nothing else done.
struct HelpAsked {};
// A command line the program does not understand, with the one line that says what is wrong.
struct CommandLineFault {
  std::string message;
};
using CommandLine = std::variant<Options, HelpAsked, CommandLineFault>;

// Reads the command line without touching anything else: an option the program does not know, an
// argument that is no option, or an option without its value (missing, or another option in its
// place) is a fault.
CommandLine parse(int argc, char** argv);

// The options the program takes, one a line, as --help prints them.
std::string usage();

// The file of certificate authorities asked for, if any.
std::optional<std::filesystem::path> certificateAuthorities(const Options& options);
// The user's home folder: --home when given, else $HOME; empty when neither.
std::filesystem::path homeFolder(const Options& options);

// The user's configuration folder: under --home when given, else the XDG one.
std::filesystem::path configFolder(const Options& options);

}  // namespace velmora::app
