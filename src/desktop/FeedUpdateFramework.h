#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop/BundleSwap.h"
#include "desktop/CurlHttp.h"
#include "platform/Alerts.h"
#include "platform/Bundle.h"
#include "platform/Executor.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"

namespace velmora::desktop {

class FeedUpdaterController;

// What the update framework works with besides its services.
struct FeedUpdateSettings {
  std::string systemVersion;  // the running system's version, against items' minimum versions
  std::chrono::nanoseconds firstCheckDelay = std::chrono::minutes(1);
  std::chrono::nanoseconds checkInterval = std::chrono::hours(24);
  std::uint64_t maximumArchiveBytes = std::uint64_t{512} << 20;
};

// The services the framework works through, all owned by the program.
struct FeedUpdateServices {
  const Bundle& bundle;  // the installed bundle: its folder, identifier, versions, feed and key
  CurlHttp& http;
  Timers& timers;
  Executor& main;          // the main loop, where the framework works
  Executor& global;        // where updates are unpacked and old update folders removed
  Alerts& alerts;          // the framework's own windows
  UserDefaults& defaults;  // the version the user skipped
  // Starts the installed bundle's program anew and ends this one.
  std::function<void(const std::filesystem::path& bundle)> relaunch;
  RenameCall rename = systemRename;  // how an update takes the installed bundle's place
};

// An update framework on a signed RSS feed. It checks the feed named by the installed bundle's
// Info.plist over HTTPS, on a schedule and when the user asks; downloads the newest item's
// archive when the installed bundle has a build version and a folder can be made beside it;
// installs it only when its length is the feed's and its Ed25519 signature verifies with the
// installed bundle's public key, when it unpacks safely into a new folder beside the bundle (on
// the global queue), when that holds the same application at the announced, higher version with
// its program, and when what stands in the bundle's place at the install is still older; and
// swaps it in atomically. At its making it removes the update folders that stopped copies left.
// Main thread only.
class FeedUpdateFramework final : public UpdateFramework {
 public:
  FeedUpdateFramework(FeedUpdateServices services, FeedUpdateSettings settings);
  ~FeedUpdateFramework() override;

  std::unique_ptr<UpdaterController> makeStandardUpdaterController(
      bool startingUpdater, UpdaterDelegate& updaterDelegate,
      UserDriverDelegate& userDriverDelegate) override;

  // The application ends: an update that is ready is installed now, without a relaunch.
  void applicationWillTerminate();

  // The user defaults key of the version the user chose to skip.
  static constexpr std::string_view skippedVersionKey = "updateSkippedVersion";
  // That key with the version text given, the longest a feed's version is taken to be, for the
  // store to keep room for it.
  static PropertyDictionary settingsAtLargest(const std::string& longestVersion) {
    return {{std::string(skippedVersionKey), {longestVersion}}};
  }

 private:
  friend class FeedUpdaterController;
  FeedUpdateServices services_;
  FeedUpdateSettings settings_;
  FeedUpdaterController* controller_ = nullptr;  // the one controller while it lives
};

}  // namespace velmora::desktop
