/*
 * Decides at launch whether this copy may run. A refused copy reports why, then either hands over
 * to the running copy or asks to be moved, and quits. A copy that may run sets up first-launch
 * state, the callbacks, the termination watch, the updater, the menu and repeating timers for the
 * permission, the hourly usage check and heartbeats. Usage work is posted to the main queue and
 * sent as spawned tasks, so timers and callbacks do not wait on sending.
 */
#include "shell/AppDelegate.h"

#include <utility>

#include "engine/ControlKeys.h"
#include "engine/LetterSize.h"
#include "shell/ApplicationIcon.h"
#include "shell/Config.h"

namespace velmora {
namespace {

constexpr auto refusalWait = std::chrono::milliseconds(1500);
constexpr auto permissionInterval = std::chrono::seconds(1);
constexpr auto usageInterval = std::chrono::seconds(3600);
constexpr auto aliveInterval = std::chrono::seconds(10);
constexpr const char* welcomeDueKey = "welcomeDue";

}  // namespace

bool isFirstLaunch(const UserDefaults& defaults) {
  return !defaults.object("firstSessionStart").has_value();
}

PropertyDictionary applicationSettingsAtLargest(const std::string& version,
                                                const Usage::SystemVersions& versions) {
  PropertyDictionary settings = Usage::settingsAtLargest(version, versions);
  settings.merge(FirstSession::settingsAtLargest());
  settings.merge(LetterSize::settingAtLargest());
  settings.emplace(welcomeDueKey, PropertyValue{false});
  settings.emplace(ControlKeys::settingKey, PropertyValue{false});
  return settings;
}

// The callbacks given to settingsWindow and welcome use services_, which is built after them; they
// run only after construction is over.
AppDelegate::AppDelegate(AppServices services, ControllerServices controllerServices,
                         SessionServices sessionServices, const ProcessInfo& process,
                         bool isFirstLaunch)
    : statusItem(services.statusBar.makeStatusItem(variableStatusItemLength)),
      controller(controllerServices, sessionServices, process),
      settingsWindow(SettingsServices{services.windows, services.loginItems, services.defaults,
                                      services.usage, services.updater, services.mainBundle,
                                      services.workspace, applicationIcon(), Config::site(),
                                      [this] { sendFeedback(); }}),
      welcome(
          {services.windows, services.defaults, services.loginItems, services.workspace,
           services.accessibility,
           [this](bool aboutAProblem) { services_.feedbackWindow.shared().show(aboutAProblem); }}),
      notice(services.windows, services.screens, services.mainTimers),
      optionWatch(services.workspace, services.mainTimers, services.input, services.uptime),
      termination(services.termination),
      services_(services),
      isFirstLaunch_(isFirstLaunch) {}

void AppDelegate::applicationDidFinishLaunching() {
  const std::optional<RunningApplication> running = runningCopy();
  const std::optional<LaunchProblem> problem =
      launchProblem(services_.mainBundle.bundlePath(), running.has_value());
  if (problem) {
    switch (*problem) {
      case LaunchProblem::anotherCopy:
        // The running copy is copied into the closure, so the later hand-over does not depend on
        // this function's locals.
        refuse(UsageRefusal::anotherCopy, [this, copy = *running] { handOver(copy); });
        break;
      case LaunchProblem::diskImage:
        refuse(UsageRefusal::diskImage, [this] { askToMoveAndQuit("the disk image"); });
        break;
      case LaunchProblem::translocated:
        refuse(UsageRefusal::translocated,
               [this] { askToMoveAndQuit("the folder it was downloaded to"); });
        break;
    }
    // A refused copy starts nothing below: no usage launch, no timers and no menu.
    return;
  }
  // The answer does not matter: the permission is read again below and every second.
  services_.accessibility.isProcessTrusted(true);
  if (isFirstLaunch_) {
    // A refused registration (macOS may wait for the user's approval) is dropped: the General
    // settings show what the system really did.
    services_.loginItems.registerMainApp();
    services_.defaults.set(welcomeDueKey, PropertyValue{true});
    services_.firstSession.begin(services_.clock.now());
  }
  connectCallbacks();
  watchTermination();
  services_.updater.onChange = [this] { showMenu(); };
  services_.updater.start();
  showMenu();
  followPermission();
  // followPermission has just run, so this branch means the permission is still off, or listening
  // failed to start.
  if (!isListening) {
    welcome.showPermissionMissing();
    optionWatch.start();
  }
  services_.mainTimers.every(permissionInterval, [this] { followPermission(); });
  services_.mainTimers.every(usageInterval, [this] { reportUsage(); });
  // launched() queues the previous run's bad ending and this run's start before the posted send;
  // the heartbeat is posted after it, so its date is not earlier than the launch.
  services_.usage.launched(services_.clock.now());
  sendUsage();
  noteStillAlive(isListening);
  services_.mainTimers.every(aliveInterval, [this] { noteStillAlive(isListening); });
  // The flag makes the quit path record a shutdown, and any open quit question closes instead of
  // holding up the power-off.
  services_.workspace.observePowerOff([this] {
    isPoweringOff = true;
    closeQuitQuestion();
  });
}

// Another process with this program's bundle identifier (two absent identifiers are the same).
std::optional<RunningApplication> AppDelegate::runningCopy() const {
  const std::optional<std::string> identifier = services_.mainBundle.bundleIdentifier();
  for (const RunningApplication& app : services_.workspace.runningApplications()) {
    if (app.bundleIdentifier == identifier && app.pid != services_.processIdentifier) {
      return app;
    }
  }
  return std::nullopt;
}

// Reports the refusal and runs `then` once: when the report has gone, or after 1.5 s if sending
// takes longer or cannot happen.
void AppDelegate::refuse(UsageRefusal reason, std::function<void()> then) {
  // The flag is shared by the report's completion and the timer: whichever calls once first runs
  // then, and the other then does nothing.
  auto done = std::make_shared<bool>(false);
  std::function<void()> once = [done, then = std::move(then)] {
    if (!*done) {
      *done = true;
      then();
    }
  };
  // Posting lets launching finish before the report is made; the 1.5-second timer starts now, so a
  // slow send is cut short then.
  services_.mainQueue.post([this, reason, once] { spawn(reportRefusal(reason, once)); });
  services_.mainTimers.after(refusalWait, once);
}

Task<void> AppDelegate::reportRefusal(UsageRefusal reason, std::function<void()> once) {
  services_.usage.refused(reason);
  Task<void> sending = services_.usage.send();
  co_await std::move(sending);
  once();
}

void AppDelegate::handOver(const RunningApplication& running) {
  // With no folder to open, this copy just exits and leaves the running copy alone.
  if (!running.bundleFolder) {
    services_.application.exit(0);
    return;
  }
  Application& application = services_.application;
  // This copy exits whatever opening the running copy's bundle reports.
  services_.workspace.openApplication(*running.bundleFolder,
                                      [&application](bool) { application.exit(0); });
}

void AppDelegate::askToMoveAndQuit(const std::string& place) {
  AlertContent alert{"Move Velmora to Applications",
                     "Velmora is running from " + place +
                         ", where it cannot stay or be updated. Quit this copy, drag Velmora into "
                         "Applications, and open it from there.",
                     {"Quit"}};
  services_.application.activateIgnoringOtherApps();
  Application& application = services_.application;
  // Activating first puts the alert in front of other apps; any response exits.
  services_.alerts.runModal(std::move(alert), [&application](std::size_t) { application.exit(0); });
}

void AppDelegate::connectCallbacks() {
  controller.onNothingStarted = [this](const std::string& reason) { notice.show(reason); };
  controller.onSequenceStarted = [this] {
    if (services_.firstSession.sequenceStarted(services_.clock.now())) {
      welcome.showNotWorkingYet();
    }
  };
  controller.onSequenceRan = [this](OfficeApp app) {
    if (services_.firstSession.sequenceRan()) {
      welcome.sequenceWorked(app);
    }
  };
  // The Option watch runs only while listening is off; a tap is recorded with false and shows the
  // permission window again.
  optionWatch.onTap = [this] {
    services_.mainQueue.post(
        [this] { services_.usage.tappedOption(false, services_.clock.now()); });
    welcome.showPermissionMissing();
  };
}

// SIGTERM no longer ends the process at once: it asks the application to terminate, through the
// main run loop, and the quit path ends it; an open quit question is closed for it.
void AppDelegate::watchTermination() {
  // The flag is set before terminate is posted, so endingOfRun sees a terminated run once the quit
  // path runs.
  termination.watch([this] {
    isTerminated = true;
    closeQuitQuestion();
    services_.mainQueue.post([this] { services_.application.terminate(); });
  });
}

void AppDelegate::reportUsage() {
  // Reports the days that are over, records at most one running event per calendar day, then sends
  // the queue.
  services_.mainQueue.post([this] {
    services_.usage.checkStillRunning(services_.clock.now());
    spawn(services_.usage.send());
  });
}

// A run that later ends badly uses the heartbeat's date and permission to report how long it ran.
void AppDelegate::noteStillAlive(bool permissionOn) {
  services_.mainQueue.post(
      [this, permissionOn] { services_.usage.stillAlive(permissionOn, services_.clock.now()); });
}

void AppDelegate::sendUsage() {
  services_.mainQueue.post([this] { spawn(services_.usage.send()); });
}

}  // namespace velmora
