#include "app/Options.h"

#include <cstdlib>

#include "desktop/XdgLoginItems.h"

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
    } else if (argument == "--certificate-authorities" && i + 1 < argc) {
      options.certificateAuthorities = argv[i + 1];
    } else if (argument == "--real-time") {
      options.realTime = true;
    } else if (argument == "--calls") {
      options.calls = true;
    }
  }
  if (const char* value = std::getenv("VELMORA_LETTERS_ON_DISABLED")) {
    options.process.environment["VELMORA_LETTERS_ON_DISABLED"] = value;
  }
  return options;
}

std::filesystem::path configFolder(const Options& options) {
  return options.home.empty() ? desktop::XdgLoginItems::standardConfigFolder()
                              : std::filesystem::path(options.home) / ".config";
}

}  // namespace velmora::app
