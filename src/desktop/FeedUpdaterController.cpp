/*
 * Runs one update session at a time as a phase machine. check fetches the feed, feedArrived picks
 * the newest item not skipped, and offer asks the user or downloads quietly. archiveArrived hands
 * the archive to stageUpdate on the global queue, and ready waits for Install, the delegate's
 * go-ahead or the application's end before install swaps the bundle. Each asynchronous callback
 * holds a weak copy of alive_, so an answer that arrives after the controller is destroyed is
 * dropped. fail and finish reset the session's flags, and finish tells the user driver the session
 * ended.
 */
#include "desktop/FeedUpdaterController.h"

#include "desktop/BundleSwap.h"
#include "desktop/UpdateFolder.h"
#include "platform/WebAddress.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

// The feed body is capped at 1 << 20 = 1048576 bytes; a longer one fails the GET and is reported
// as not fetched.
constexpr std::size_t maximumFeedBytes = 1 << 20;

UpdateItem itemOf(const UpdateFeedItem& item) {
  return {item.version, item.displayVersion};
}

}  // namespace

FeedUpdaterController::FeedUpdaterController(FeedUpdateFramework& framework, bool startingUpdater,
                                             UpdaterDelegate& updaterDelegate,
                                             UserDriverDelegate& userDriverDelegate)
    : framework_(framework),
      services_(framework.services_),
      settings_(framework.settings_),
      updaterDelegate_(updaterDelegate),
      userDriverDelegate_(userDriverDelegate) {
  // Registering lets the framework pass on applicationWillTerminate; the destructor clears it only
  // if no other controller has taken its place.
  framework_.controller_ = this;
  if (startingUpdater) {
    startSchedule();
  }
}

FeedUpdaterController::~FeedUpdaterController() {
  for (TimerId timer : timers_) {
    services_.timers.cancel(timer);
  }
  removeStaging();  // an update not installed by now is fetched again by the next run
  if (framework_.controller_ == this) {
    framework_.controller_ = nullptr;
  }
}

void FeedUpdaterController::startSchedule() {
  // The schedule starts once, so calls from checkForUpdates add no further timers.
  if (!timers_.empty()) {
    return;
  }
  // A scheduled tick skips any session already under way, so a slow download is not restarted by
  // the next interval.
  auto scheduled = [this] {
    if (phase_ == Phase::idle) {
      check(false);
    }
  };
  timers_.push_back(services_.timers.after(settings_.firstCheckDelay, scheduled));
  timers_.push_back(services_.timers.every(settings_.checkInterval, scheduled));
}

void FeedUpdaterController::checkForUpdates() {
  startSchedule();
  switch (phase_) {
    case Phase::idle:
      check(true);
      return;
    case Phase::checking:
    case Phase::downloading:
      userInitiated_ = true;  // the session's outcome is shown to the user when it comes
      return;
    case Phase::ready:
      showReady();
      return;
    case Phase::installed:
      return;  // the relaunch is under way
  }
}

void FeedUpdaterController::applicationWillTerminate() {
  if (phase_ == Phase::ready) {
    install(false);
  }
}

void FeedUpdaterController::check(bool userInitiated) {
  phase_ = Phase::checking;
  userInitiated_ = userInitiated;
  installWhenReady_ = false;
  found_.reset();
  const auto feed = services_.bundle.infoText(updateFeedAddressEntry);
  if (!feed || !isHttpsAddress(*feed)) {
    fail("This copy of Velmora names no https address to look for updates at.");
    return;
  }
  // Only a weak reference goes into the callback: once the controller and its alive_ are
  // destroyed, lock() yields null and the answer is ignored.
  std::weak_ptr<bool> alive = alive_;
  services_.http.get({*feed, maximumFeedBytes, std::chrono::seconds(60)},
                     [this, alive](std::optional<HttpAnswer> answer) {
                       if (alive.lock()) {
                         feedArrived(std::move(answer));
                       }
                     });
}

void FeedUpdaterController::feedArrived(std::optional<HttpAnswer> answer) {
  if (!answer || answer->status != 200) {
    fail("The list of updates could not be fetched. Check the connection and try again later.");
    return;
  }
  const UpdateFeedReading feed = readUpdateFeed(answer->body);
  if (!feed.isFeed) {
    fail("The list of updates could not be read. Try again later.");
    return;
  }
  // A bundle without CFBundleVersion compares as an empty version here; whyNoUpdateCanBeInstalled
  // refuses that case before any download.
  const std::string installed =
      services_.bundle.infoText("CFBundleVersion").value_or(std::string());
  auto newest = newestUpdate(feed.items, installed, settings_.systemVersion);
  const auto skipped = services_.defaults.string(FeedUpdateFramework::skippedVersionKey);
  // A skipped version is hidden only from scheduled checks; a check the user asked for still
  // offers it.
  if (newest && !userInitiated_ && skipped == newest->version) {
    newest.reset();
  }
  if (!newest) {
    // An update that the feed names without what checking it takes is not "up to date".
    if (const auto left = leftOutUpdate(feed, installed, settings_.systemVersion)) {
      fail(describe(*left));
      return;
    }
    // Up to date: the session returns to idle without finish(), so no willFinishUpdateSession is
    // sent.
    phase_ = Phase::idle;
    if (userInitiated_) {
      show("You're up to date",
           "Velmora " + installedDisplayVersion() + " is the newest version available.", {"OK"},
           [](std::size_t) {});
    }
    return;
  }
  // found_ is set before the installability check so that fail() counts the refusal as a found
  // update and always shows it.
  found_ = *newest;
  if (const auto why = whyNoUpdateCanBeInstalled()) {
    fail(*why);
    return;
  }
  offer(*newest);
}

std::optional<std::string> FeedUpdaterController::whyNoUpdateCanBeInstalled() const {
  const std::string nothingDownloaded = " Nothing was downloaded.";
  // The install would find no version in the bundle's place either, but only after the download.
  const auto version = services_.bundle.infoText("CFBundleVersion");
  if (!version || version->empty()) {
    return "The installed Velmora has no build version (CFBundleVersion), so no update can be "
           "judged newer." +
           nothingDownloaded;
  }
  // Only an attempt tells a folder that the user may not write, a read-only disk or a full one.
  const fs::path bundle = services_.bundle.bundlePath();
  std::error_code error;
  if (!UpdateFolder::makeBeside(bundle, error)) {
    return refusalOfUpdateFolder(bundle, error, nothingDownloaded);
  }
  return std::nullopt;
}

void FeedUpdaterController::offer(const UpdateFeedItem& item) {
  const UpdateItem shown = itemOf(item);
  // Gentle reminders apply only to scheduled checks whose delegate supports them; then no window
  // is shown and the download starts at once.
  const bool gentle = !userInitiated_ && updaterDelegate_.supportsGentleScheduledUpdateReminders();
  userDriverDelegate_.willHandleShowingUpdate(!gentle, shown, UpdateUserState{userInitiated_});
  if (gentle) {
    // The program reminds the user; meanwhile the update is made ready for the quit.
    download();
    return;
  }
  userDriverDelegate_.didReceiveUserAttention(shown);
  std::weak_ptr<bool> alive = alive_;
  show("A new version of Velmora is available",
       "Velmora " + item.displayVersion + " is available; you have " + installedDisplayVersion() +
           ". Would you like to install it now?",
       {"Install", "Later", "Skip This Version"}, [this, alive, item](std::size_t button) {
         if (!alive.lock()) {
           return;
         }
         // The index follows the buttons list: 0 Install, 1 Later, 2 Skip This Version.
         if (button == 0) {
           // Install makes the rest of the session user-initiated, so a later failure is shown,
           // and makes ready() install at once.
           userInitiated_ = true;
           installWhenReady_ = true;
           download();
           return;
         }
         // The skipped version is stored under skippedVersionKey, which feedArrived checks on
         // later scheduled checks.
         if (button == 2) {
           services_.defaults.set(FeedUpdateFramework::skippedVersionKey,
                                  PropertyValue{item.version});
         }
         phase_ = Phase::idle;
         finish();
       });
}

void FeedUpdaterController::download() {
  phase_ = Phase::downloading;
  const UpdateEnclosure& enclosure = found_->enclosure;
  // The announced length is checked against maximumArchiveBytes (512 << 20 by default) before any
  // request, and then becomes the GET's byte limit, so a body longer than announced fails the
  // transfer.
  if (enclosure.length > settings_.maximumArchiveBytes) {
    fail("The update is larger than Velmora accepts. It was not installed.");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  services_.http.get(
      {enclosure.address, static_cast<std::size_t>(enclosure.length), std::chrono::minutes(10)},
      [this, alive](std::optional<HttpAnswer> answer) {
        if (alive.lock()) {
          archiveArrived(std::move(answer));
        }
      });
}

void FeedUpdaterController::archiveArrived(std::optional<HttpAnswer> answer) {
  if (!answer || answer->status != 200) {
    fail("The update could not be downloaded in full. It was not installed.");
    return;
  }
  // The byte limit stops only longer bodies; a shorter one is caught here, e.g. 900 bytes against
  // an announced 1000.
  if (answer->body.size() != found_->enclosure.length) {
    fail("The update's size differs from the one announced for it. It was not installed.");
    return;
  }
  // Checking and unpacking a large archive takes seconds: the main loop keeps answering meanwhile.
  auto request = std::make_shared<StagingRequest>(
      StagingRequest{services_.bundle.bundlePath(), std::move(answer->body),
                     services_.bundle.infoText(updatePublicKeyEntry), found_->enclosure.signature,
                     services_.bundle.bundleIdentifier().value_or(""),
                     services_.bundle.infoText("CFBundleVersion").value_or(""), found_->version,
                     services_.rename});
  // The shared request lets the global task own the archive bytes; the main executor is captured
  // by reference, so the task reaches the main loop only through main.post.
  std::weak_ptr<bool> alive = alive_;
  Executor& main = services_.main;
  services_.global.post([this, alive, request, &main] {
    // stageUpdate runs on the global queue, and its result goes back to the main loop, where
    // unpacked runs only while the controller lives.
    auto staged = std::make_shared<StagedUpdate>(stageUpdate(*request));
    main.post([this, alive, staged] {
      if (alive.lock()) {
        unpacked(std::move(*staged));
      }
    });
  });
}

void FeedUpdaterController::unpacked(StagedUpdate staged) {
  // A non-empty refusal says why the archive was rejected; otherwise the unpacked bundle is kept
  // in staged_.
  if (!staged.refusal.empty()) {
    fail(staged.refusal);
    return;
  }
  staged_ = std::move(staged);
  ready();
}

void FeedUpdaterController::ready() {
  phase_ = Phase::ready;
  // The user already chose Install, so neither the delegate nor a window is asked.
  if (installWhenReady_) {
    install(true);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // The delegate may call the callback to install now; its result is ignored because
  // applicationWillTerminate installs any update still ready.
  const bool handled = updaterDelegate_.willInstallUpdateOnQuit(itemOf(*found_), [this, alive] {
    if (alive.lock()) {
      install(true);
    }
  });
  (void)handled;  // either way the update is installed at the latest when the application ends
  // The delegate's callback may already have installed, moving phase_ past ready; the window is
  // shown only if it has not.
  if (userInitiated_ && phase_ == Phase::ready) {
    showReady();
  }
}

void FeedUpdaterController::showReady() {
  userDriverDelegate_.didReceiveUserAttention(itemOf(*found_));
  std::weak_ptr<bool> alive = alive_;
  show("A new version of Velmora is ready to install",
       "Velmora " + found_->displayVersion +
           " has been downloaded and checked. Velmora relaunches to install it.",
       {"Install and Relaunch", "Later"}, [this, alive](std::size_t button) {
         if (alive.lock() && button == 0) {
           install(true);
         }
       });
}

void FeedUpdaterController::install(bool relaunch) {
  // The window, the delegate and the application's end can each reach here, and only the first one
  // to arrive installs.
  if (phase_ != Phase::ready) {
    return;  // installed already, or nothing is ready
  }
  const fs::path installed = services_.bundle.bundlePath();
  // whyNotReplace compares what now stands at the bundle's path with the staged version, right
  // before the swap.
  if (auto why = whyNotReplace(installed, staged_->version)) {
    if (relaunch) {
      fail(*why);
      return;
    }
    // The application ends and nobody would see a window: the update is dropped quietly.
    removeStaging();
    phase_ = Phase::idle;
    finish();
    return;
  }
  // Any outcome but swapped is turned into a message by refusalOf and fails the session, which
  // also drops the staged folder.
  if (const SwapOutcome outcome = swapInBundle(installed, staged_->bundle, services_.rename);
      outcome != SwapOutcome::swapped) {
    fail(refusalOf(outcome));
    return;
  }
  // phase_ becomes installed before the relaunch, so checkForUpdates does nothing while the new
  // program starts.
  phase_ = Phase::installed;
  removeStaging();
  finish();
  if (relaunch) {
    updaterDelegate_.updaterWillRelaunchApplication();
    // Without a relaunch service the swap still stands, and the running program goes on until it
    // ends.
    if (services_.relaunch) {
      services_.relaunch(installed);
    }
  }
}

void FeedUpdaterController::fail(const std::string& why) {
  removeStaging();
  phase_ = Phase::idle;
  // Read before showing: a failure before any item was found ends no session, so finish() is
  // skipped and userInitiated_ stays as check() set it.
  const bool hadUpdate = found_.has_value();
  // A found update that is refused is always explained; a scheduled check that could not reach
  // the feed stays quiet.
  if (userInitiated_ || hadUpdate) {
    show("Velmora could not be updated", why, {"OK"}, [](std::size_t) {});
  }
  if (hadUpdate) {
    finish();
  }
}

void FeedUpdaterController::finish() {
  userInitiated_ = false;
  installWhenReady_ = false;
  userDriverDelegate_.willFinishUpdateSession();
}

void FeedUpdaterController::removeStaging() {
  staged_.reset();  // its folder goes with it
}

void FeedUpdaterController::show(std::string message, std::string informative,
                                 std::vector<std::string> buttons,
                                 std::function<void(std::size_t)> chosen) {
  // The chosen button's index is passed to `chosen`, and the handlers above compare it with their
  // buttons' order.
  services_.alerts.runModal({std::move(message), std::move(informative), std::move(buttons)},
                            std::move(chosen));
}

std::string FeedUpdaterController::installedDisplayVersion() const {
  // Empty when the bundle has no CFBundleShortVersionString; the messages then name no version.
  return services_.bundle.infoText("CFBundleShortVersionString").value_or("");
}

}  // namespace velmora::desktop
