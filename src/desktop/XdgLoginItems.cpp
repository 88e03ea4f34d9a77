/*
 * Keeps the application's login item as an autostart desktop entry file. registerMainApp writes
 * the whole entry to a temporary file and renames it over the old one, and unregisterMainApp
 * deletes it. status reads the entry back: a Hidden=true line means it awaits approval, otherwise
 * it checks that the executable still exists. setRequiresApproval only affects entries written
 * after it is called.
 */
#include "desktop/XdgLoginItems.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velmora::desktop {
namespace fs = std::filesystem;
namespace {

// A desktop entry's Exec key takes its arguments in double quotes, with these escaped.
std::string quotedForExec(const std::string& path) {
  // For example the path a"b$ becomes "a\"b\$".
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

bool writeAtomically(const fs::path& file, const std::string& contents) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // Writing beside the entry and then renaming means a reader never sees half an entry. The inner
  // scope closes the stream before the rename.
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    out.flush();
    if (!out) {
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, file, error);
  return !error;
}

}  // namespace

XdgLoginItems::XdgLoginItems(fs::path configFolder, std::string name, fs::path executable)
    : configFolder_(std::move(configFolder)),
      name_(std::move(name)),
      executable_(std::move(executable)) {}

fs::path XdgLoginItems::standardConfigFolder() {
  // A relative $XDG_CONFIG_HOME is ignored. Without $HOME the result is the relative path .config.
  if (const char* config = std::getenv("XDG_CONFIG_HOME");
      config && fs::path(config).is_absolute()) {
    return config;
  }
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".config";
}

fs::path XdgLoginItems::entry() const {
  return configFolder_ / "autostart" / (name_ + ".desktop");
}

bool XdgLoginItems::registerMainApp() {
  const std::string executable = executable_.string();
  if (executable.find_first_of("\n\r") != std::string::npos) {
    return false;  // a line break would end the entry's Exec line and start a key of its own
  }
  std::ostringstream contents;
  contents << "[Desktop Entry]\n"
           << "Type=Application\n"
           << "Name=Velmora\n"
           << "Exec=" << quotedForExec(executable_.string()) << "\n"
           << "X-GNOME-Autostart-enabled=true\n";
  if (requiresApproval_) {
    contents << "Hidden=true\n";
  }
  // When approval is required the entry is still written, marked hidden, but the call reports
  // false.
  return writeAtomically(entry(), contents.str()) && !requiresApproval_;
}

bool XdgLoginItems::unregisterMainApp() {
  std::error_code error;
  // Also returns false when there was no entry to remove.
  return fs::remove(entry(), error) && !error;
}

LoginItemStatus XdgLoginItems::status() const {
  std::ifstream file(entry());
  if (!file) {
    return LoginItemStatus::notRegistered;
  }
  std::string line;
  bool hidden = false;
  // A line counts only if it is exactly "Hidden=true", wherever it appears in the file.
  while (std::getline(file, line)) {
    if (line == "Hidden=true") {
      hidden = true;
    }
  }
  if (hidden) {
    return LoginItemStatus::requiresApproval;
  }
  std::error_code error;
  return fs::exists(executable_, error) ? LoginItemStatus::enabled : LoginItemStatus::notFound;
}

}  // namespace velmora::desktop
