/*
 * Wires the update framework to an HTTP client and the program's loops, and carries out the
 * relaunch the framework asks for. The framework's relaunch callback records the bundle path and
 * then asks the application to terminate. While this object lives, the loops wait on the client's
 * pending requests. The free functions build the next run's arguments and start a bundle in place
 * of this process.
 */
#include "app/ProgramUpdates.h"

#include <iostream>

#include "desktop/BundleSwap.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// The system version of the simulated Mac, against the updates' minimum versions.
constexpr const char* systemVersion = "14.5";

// An empty name means no file of certificate authorities, so the client gets nullopt rather than
// an empty path.
std::optional<fs::path> authoritiesFile(const std::string& file) {
  return file.empty() ? std::nullopt : std::optional<fs::path>(file);
}

}  // namespace

ProgramUpdates::ProgramUpdates(const Bundle& bundle, Loops& loops, Alerts& alerts,
                               UserDefaults& defaults, const std::string& certificateAuthorities)
    : bundle_(bundle),
      loops_(loops),
      http_(loops.main(), authoritiesFile(certificateAuthorities)),
      framework_({bundle, http_, loops.mainTimers(), loops.main(), loops.global(), alerts, defaults,
                  [this](const fs::path& installed) { relaunch(installed); }},
                 {systemVersion}) {
  // The destructor withdraws this with nullptr, so the loops never wait on requests of a client
  // that is gone.
  loops_.awaitOutsideWork(requestsOf(http_));
}

ProgramUpdates::~ProgramUpdates() {
  loops_.awaitOutsideWork(nullptr);
}

void ProgramUpdates::applicationWillTerminate() {
  // The framework's quit step may replace the bundle on disk. A version where there was none, or a
  // changed one (build 120 before, 130 after), means it installed an update.
  const fs::path installed = bundle_.bundlePath();
  const auto before = desktop::readBundleVersion(installed);
  framework_.applicationWillTerminate();
  const auto after = desktop::readBundleVersion(installed);
  if (after && (!before || after->version != before->version)) {
    std::cout << "  the update framework installed Velmora " << after->displayVersion
              << " at the quit\n";
  }
}

void ProgramUpdates::relaunch(const fs::path& bundle) {
  // The path is recorded before terminating, so relaunchBundle already holds it when the
  // application ends.
  relaunch_ = bundle;
  std::cout << "  the update framework relaunches Velmora\n";
  if (terminateForRelaunch) {
    terminateForRelaunch();
  }
}

std::string versionOf(const Bundle& bundle) {
  return "Velmora " + bundle.infoText("CFBundleShortVersionString").value_or("?") + " (" +
         bundle.infoText("CFBundleVersion").value_or("?") + ")";
}

std::vector<std::string> relaunchArguments(const ProcessInfo& process) {
  std::vector<std::string> arguments;
  // Index 0, the program's name, is skipped, and "--script" is dropped with its value: ["velmora",
  // "--script", "a.txt", "-v"] gives ["-v"]. A trailing "--script" with no value is kept.
  for (std::size_t i = 1; i < process.arguments.size(); ++i) {
    if (process.arguments[i] == "--script" && i + 1 < process.arguments.size()) {
      ++i;
      continue;
    }
    arguments.push_back(process.arguments[i]);
  }
  return arguments;
}

void relaunchProgram(const fs::path& bundle, const std::vector<std::string>& arguments) {
  // Buffered output is flushed before the process is replaced; reaching the next line means
  // relaunchInto returned, that is, failed.
  std::cout << std::flush;
  desktop::relaunchInto(bundle, arguments);
  std::cerr << "velmora: cannot start " << bundle.string() << " anew\n";
}

}  // namespace velmora::app
