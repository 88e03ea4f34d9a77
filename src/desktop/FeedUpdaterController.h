#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "desktop/FeedUpdateFramework.h"
#include "desktop/UpdateFeed.h"
#include "desktop/UpdateStaging.h"

namespace velmora::desktop {

// The updater of FeedUpdateFramework: one update session at a time, from the check through the
// download and its checks to the install.
class FeedUpdaterController final : public UpdaterController {
 public:
  FeedUpdaterController(FeedUpdateFramework& framework, bool startingUpdater,
                        UpdaterDelegate& updaterDelegate, UserDriverDelegate& userDriverDelegate);
  ~FeedUpdaterController() override;
  FeedUpdaterController(const FeedUpdaterController&) = delete;
  FeedUpdaterController& operator=(const FeedUpdaterController&) = delete;

  void checkForUpdates() override;
  void applicationWillTerminate();

 private:
  enum class Phase { idle, checking, downloading, ready, installed };

  void startSchedule();
  void check(bool userInitiated);
  void feedArrived(std::optional<HttpAnswer> answer);
  // What keeps any update from taking the installed bundle's place, known before a download.
  std::optional<std::string> whyNoUpdateCanBeInstalled() const;
  void offer(const UpdateFeedItem& item);
  void download();
  void archiveArrived(std::optional<HttpAnswer> answer);
  void unpacked(StagedUpdate staged);
  void ready();
  void showReady();
  void install(bool relaunch);
  void fail(const std::string& why);
  void finish();
  void removeStaging();
  void show(std::string message, std::string informative, std::vector<std::string> buttons,
            std::function<void(std::size_t)> chosen);
  std::string installedDisplayVersion() const;

  FeedUpdateFramework& framework_;
  const FeedUpdateServices& services_;
  const FeedUpdateSettings& settings_;
  UpdaterDelegate& updaterDelegate_;
  UserDriverDelegate& userDriverDelegate_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<TimerId> timers_;
  Phase phase_ = Phase::idle;
  bool userInitiated_ = false;     // the user waits for the session's outcome
  bool installWhenReady_ = false;  // the user chose Install
  std::optional<UpdateFeedItem> found_;
  std::optional<StagedUpdate> staged_;  // unpacked beside the bundle
};

}  // namespace velmora::desktop
