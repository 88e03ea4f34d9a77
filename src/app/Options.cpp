/*
 * Parses the command line against two tables, valued options and stand-alone flags, which also
 * produce the --help usage, so one entry serves both. parse records each accepted argument in the
 * process info and stops at --help or the first fault. Afterwards it fills the service and one
 * environment setting. The remaining helpers derive paths from the parsed options, falling back to
 * the environment when --home is not given.
 */
#include "app/Options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "desktop/XdgLoginItems.h"
#include "shell/Config.h"

namespace velmora::app {
namespace {

// An option followed by its value.
struct ValuedOption {
  std::string_view name;
  std::string_view value;  // what the usage calls the value
  // The Options member the value is written to, so one loop serves every entry.
  std::string Options::*field;
  std::string_view help;
};

// An option that stands alone. One without a field is read from the arguments where it is used
// (--help by parse itself).
struct Flag {
  std::string_view name;
  // Null for flags that parse sets nothing for: --help returns at once, and --letters-on-disabled
  // is only accepted and kept in the arguments.
  bool Options::*field;
  std::string_view help;
};

constexpr std::array valuedOptions{
    ValuedOption{"--desktop", "NAME|FILE", &Options::desktop,
                 "the window in front: excel-american, excel-german, word, powerpoint or a FILE"},
    ValuedOption{"--script", "FILE", &Options::script,
                 "the actions to play, one a line (default: standard input)"},
    ValuedOption{"--home", "DIR", &Options::home,
                 "the user's home folder, which holds the settings (default: $HOME)"},
    ValuedOption{"--png", "FILE", &Options::png,
                 "save the screen to FILE each time letters, a notice or a form show"},
    ValuedOption{"--launched-from", "PATH", &Options::launchedFrom,
                 "where the bundle was launched from, such as a disk image"},
    ValuedOption{"--service", "ADDRESS", &Options::service, "where usage reports and feedback go"},
    ValuedOption{"--certificate-authorities", "FILE", &Options::certificateAuthorities,
                 "trust the authorities in FILE instead of the system's for HTTPS"},
};

constexpr std::array flags{
    Flag{"--real-time", &Options::realTime,
         "run on the real main loop and timers instead of simulated time"},
    Flag{"--calls", &Options::calls, "print the Accessibility calls each level cost"},
    Flag{"--letters-on-disabled", nullptr, "letter disabled controls too"},
    Flag{"--help", nullptr, "print this and end"},
};

// The entry of the table with that name; nothing when none has it.
template <typename Entry, std::size_t count>
const Entry* named(const std::array<Entry, count>& table, std::string_view name) {
  // Projects each entry onto its name, so the first entry whose name equals the argument is found.
  const auto found = std::ranges::find(table, name, &Entry::name);
  return found == table.end() ? nullptr : &*found;
}

// A value that begins like an option is taken for a forgotten value, not for a name.
bool looksLikeAnOption(std::string_view argument) {
  // A lone "-" does not count, so it passes as a value; "-x" or "--x" does count.
  return argument.size() > 1 && argument.starts_with('-');
}

}  // namespace

CommandLine parse(int argc, char** argv) {
  Options options;
  if (argc > 0) {
    // argv[0] is kept so that the recorded arguments read as the whole command line.
    options.process.arguments.emplace_back(argv[0]);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    options.process.arguments.push_back(argument);
    // Checked before the tables, so --help wins even after other options, and nothing after it is
    // read.
    if (argument == "--help") {
      return HelpAsked{};
    }
    if (const Flag* flag = named(flags, argument)) {
      if (flag->field != nullptr) {
        options.*(flag->field) = true;
      }
      continue;
    }
    const ValuedOption* option = named(valuedOptions, argument);
    if (option == nullptr) {
      return CommandLineFault{looksLikeAnOption(argument) ? "unknown option " + argument
                                                          : "unexpected argument " + argument};
    }
    // Example: "--png" last on the line gives "--png needs a value (FILE)", and "--png --calls"
    // adds ", not --calls".
    const std::string needs = argument + " needs a value (" + std::string(option->value) + ")";
    if (i + 1 == argc) {
      return CommandLineFault{needs};
    }
    // The value is consumed together with its option, so the loop never reads it as a name.
    const std::string value = argv[++i];
    if (value.empty() || looksLikeAnOption(value)) {
      return CommandLineFault{needs + (value.empty() ? ", not an empty text" : ", not " + value)};
    }
    options.process.arguments.push_back(value);
    options.*(option->field) = value;
  }
  // Filled after the loop, so a --service given on the line always beats the configured one.
  if (options.service.empty()) {
    options.service = Config::service();
  }
  // Copied into the process environment only when it is set in this one.
  if (const char* value = std::getenv("VELMORA_LETTERS_ON_DISABLED")) {
    options.process.environment["VELMORA_LETTERS_ON_DISABLED"] = value;
  }
  return options;
}

std::string usage() {
  std::string text =
      "usage: velmora [OPTION]...\n"
      "Launches Velmora on a simulated Mac, a British-English Excel window in front, and plays\n"
      "the user's actions, one a line.\n";
  auto line = [&text](std::string_view named, std::string_view help) {
    constexpr std::size_t column = 34;
    std::string start = "  " + std::string(named);
    // A name of up to 30 characters pads to column 34, for example "--certificate-authorities
    // FILE" at exactly 30. A longer name still gets two spaces before its help.
    start.resize(std::max(column, start.size() + 2), ' ');
    text += start + std::string(help) + "\n";
  };
  for (const ValuedOption& option : valuedOptions) {
    line(std::string(option.name) + " " + std::string(option.value), option.help);
  }
  for (const Flag& flag : flags) {
    line(flag.name, flag.help);
  }
  return text;
}

std::optional<std::filesystem::path> certificateAuthorities(const Options& options) {
  if (options.certificateAuthorities.empty()) {
    return std::nullopt;
  }
  return options.certificateAuthorities;
}

std::filesystem::path homeFolder(const Options& options) {
  if (!options.home.empty()) {
    return options.home;
  }
  const char* home = std::getenv("HOME");
  return home == nullptr ? std::filesystem::path() : std::filesystem::path(home);
}

std::filesystem::path configFolder(const Options& options) {
  // Example: --home /tmp/u gives /tmp/u/.config. $HOME is not consulted here.
  return options.home.empty() ? desktop::XdgLoginItems::standardConfigFolder()
                              : std::filesystem::path(options.home) / ".config";
}

}  // namespace velmora::app
