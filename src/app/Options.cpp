#include "app/Options.h"

#include <cstdlib>

#include "desktop/XdgLoginItems.h"
#include "shell/Config.h"

namespace velmora::app {

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    options.process.arguments.push_back(argument);
    if (argument == "--desktop" && i + 1 < argc) {
      options.desktop = argv[i + 1];
    } else if (argument == "--script" && i + 1 < argc) {
      options.script = argv[i + 1];
    } else if (argument == "--png" && i + 1 < argc) {
      options.png = argv[i + 1];
    } else if (argument == "--home" && i + 1 < argc) {
      options.home = argv[i + 1];
    } else if (argument == "--launched-from" && i + 1 < argc) {
      options.launchedFrom = argv[i + 1];
    } else if (argument == "--service" && i + 1 < argc) {
      options.service = argv[i + 1];
    } else if (argument == "--certificate-authorities" && i + 1 < argc) {
      options.certificateAuthorities = argv[i + 1];
    } else if (argument == "--real-time") {
      options.realTime = true;
    } else if (argument == "--calls") {
      options.calls = true;
    }
  }
  if (options.service.empty()) {
    options.service = Config::service();
  }
  if (const char* value = std::getenv("VELMORA_LETTERS_ON_DISABLED")) {
    options.process.environment["VELMORA_LETTERS_ON_DISABLED"] = value;
  }
  return options;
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
  return options.home.empty() ? desktop::XdgLoginItems::standardConfigFolder()
                              : std::filesystem::path(options.home) / ".config";
}

}  // namespace velmora::app
