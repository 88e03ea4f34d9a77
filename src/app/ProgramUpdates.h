#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Loops.h"
#include "desktop/CurlHttp.h"
#include "desktop/FeedUpdateFramework.h"
#include "platform/ProcessInfo.h"

namespace velmora::app {

// The program's update framework: the feed that the bundle names, fetched over HTTPS (trusting
// the certificate authorities of the file given on the command line, else the system's), its
// checks on the main loop's timers, its windows among the program's alerts, and the relaunch into
// an installed update once the application has ended. Main thread only.
class ProgramUpdates {
 public:
  ProgramUpdates(const Bundle& bundle, Loops& loops, Alerts& alerts, UserDefaults& defaults,
                 const std::string& certificateAuthorities);
  ~ProgramUpdates();
  ProgramUpdates(const ProgramUpdates&) = delete;
  ProgramUpdates& operator=(const ProgramUpdates&) = delete;

  UpdateFramework& framework() { return framework_; }

  // Asks the application to terminate; called when the framework relaunches the application.
  std::function<void()> terminateForRelaunch;
  // The application ends: an update that is ready is installed now, and runs from the next
  // launch.
  void applicationWillTerminate();
  // The framework's requests under way end unanswered; later ones fail at once.
  void stopRequests() { http_.stop(); }
  // The bundle to start anew once the application has ended, when the framework asked for it.
  const std::optional<std::filesystem::path>& relaunchBundle() const { return relaunch_; }

 private:
  void relaunch(const std::filesystem::path& bundle);

  const Bundle& bundle_;
  Loops& loops_;
  desktop::CurlHttp http_;
  desktop::FeedUpdateFramework framework_;
  std::optional<std::filesystem::path> relaunch_;
};

// "Velmora 1.2 (120)": the display version and the build version of the bundle.
std::string versionOf(const Bundle& bundle);

// The arguments of the relaunched program: this run's, less the program's name and the script,
// whose actions have run.
std::vector<std::string> relaunchArguments(const ProcessInfo& process);

// Starts the bundle's program in place of this one with the arguments; returns only when it
// could not, having said so.
void relaunchProgram(const std::filesystem::path& bundle,
                     const std::vector<std::string>& arguments);

}  // namespace velmora::app
