/*
 * Holds the services and settings that its one updater controller reads, hands out that
 * controller, and passes the application's end on to it while one is registered.
 */
#include "desktop/FeedUpdateFramework.h"

#include "desktop/FeedUpdaterController.h"
#include "desktop/UpdateFolder.h"

namespace velmora::desktop {

FeedUpdateFramework::FeedUpdateFramework(FeedUpdateServices services, FeedUpdateSettings settings)
    : services_(std::move(services)), settings_(std::move(settings)) {
  // Only the copied bundle path goes into the task, so the global queue reads nothing of
  // services_; stale update folders are removed off the main loop.
  services_.global.post([bundle = std::filesystem::path(services_.bundle.bundlePath())] {
    removeStaleUpdateFolders(bundle);
  });
}

FeedUpdateFramework::~FeedUpdateFramework() = default;

std::unique_ptr<UpdaterController> FeedUpdateFramework::makeStandardUpdaterController(
    bool startingUpdater, UpdaterDelegate& updaterDelegate,
    UserDriverDelegate& userDriverDelegate) {
  return std::make_unique<FeedUpdaterController>(*this, startingUpdater, updaterDelegate,
                                                 userDriverDelegate);
}

void FeedUpdateFramework::applicationWillTerminate() {
  if (controller_ != nullptr) {
    controller_->applicationWillTerminate();
  }
}

}  // namespace velmora::desktop
