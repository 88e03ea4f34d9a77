/*
 * Drives the delegate's launch through AppHarness, a simulated desktop: each test sets the
 * workspace, bundle, defaults, accessibility or sending before desk.launch(), then moves simulated
 * time with passTime or runs queued work with settle, and reads what the delegate left behind. The
 * tests cover launches that are refused (another copy, a disk image, a translocated place),
 * first-launch setup against later launches, and permission checks that repeat while the app runs.
 * They also cover retries of a refused tap, the termination signal, power-off, the repeating
 * timers, the heartbeat, usage reports and windows that are built lazily. HeldPosts and
 * RefusingTaps take the place of sending and tap making, so that a send can be held open or a tap
 * refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <vector>

#include "shell/AppDelegate.h"
#include "support/AppHarness.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;

// Posts that get no answer until the test gives up on them, as without a connection: they then
// fail, so that every send finishes before the test ends.
class HeldPosts {
 public:
  // Each Usage::Post call suspends on Waiting and parks its handle in waiting_ until giveUp, then
  // yields false. The lambda captures this, so the HeldPosts must stay alive while any post is
  // parked; the test declares it before the harness for that reason.
  Usage::Post post() {
    return [this](Usage::Report) -> Task<bool> { co_return co_await Waiting{this}; };
  }
  // Pops each handle before resuming it, because a resumed post may run code that posts again and
  // pushes onto waiting_. The loop runs until the vector is empty, so those late posts end too.
  // Handles resume last-in first-out.
  void giveUp() {
    while (!waiting_.empty()) {
      const std::coroutine_handle<> next = waiting_.back();
      waiting_.pop_back();
      next.resume();
    }
  }

 private:
  // Never ready, so every post suspends. await_resume gives false, so a post that is given up on
  // reads as a failed send.
  struct Waiting {
    HeldPosts* posts;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { posts->waiting_.push_back(handle); }
    bool await_resume() const noexcept { return false; }
  };
  std::vector<std::coroutine_handle<>> waiting_;
};

// Lists, in queue order, the reason text of each report still queued in usage, skipping reports
// without a reason.
std::vector<std::string> refusalsQueued(Usage& usage) {
  std::vector<std::string> reasons;
  for (const Usage::Report& report : usage.queue()) {
    if (report.reason) {
      reasons.emplace_back(text(*report.reason));
    }
  }
  return reasons;
}

// The workspace already holds process 399 with our identifier and a bundle folder. The launch must
// open that folder, exit with 0 and queue only the "another-copy" refusal, doing no setup at all.
TEST(AppDelegateLaunchTest, SecondCopyHandsOverAndEndsWithoutTouchingAnything) {
  AppHarness desk;
  constexpr ProcessId first = 399;
  desk.workspace.launch({first, desk.bundle.identifier, "Velmora", "/Applications/Velmora.app"});
  std::vector<std::string> opened;
  desk.workspace.onOpenApplication = [&](const std::string& folder) {
    opened.push_back(folder);
    return true;
  };
  // With the permission off, a launch that went on into setup would start the option watch and
  // show the welcome window, so the checks below would catch it.
  desk.accessibility.trusted = false;
  desk.launch();

  EXPECT_EQ(desk.application.exitStatus(), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"/Applications/Velmora.app"});
  EXPECT_EQ(refusalsQueued(*desk.usage), std::vector<std::string>{"another-copy"});
  // No permission asked, no menu, no first-launch keys, no login item.
  EXPECT_FALSE(desk.statusItem().menu());
  EXPECT_FALSE(desk.defaults.object("welcomeDue"));
  EXPECT_FALSE(desk.defaults.object("firstSessionStart"));
  EXPECT_EQ(desk.loginItems.status(), LoginItemStatus::notRegistered);
  EXPECT_FALSE(desk.welcomeShows());
  EXPECT_FALSE(desk.delegate().optionWatch.isStarted());
}

TEST(AppDelegateLaunchTest, CopiesMatchByIdentifierAndNeverByOwnProcess) {
  struct Case {
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    bool refused;
  };
  // Identifiers compare as optionals: a refusal needs both to match, and both absent count as a
  // match.
  const Case cases[] = {
      {"app.velmora.Velmora", "app.velmora.Velmora", true},
      {"app.velmora.Velmora", "app.velmora.Other", false},
      {"app.velmora.Velmora", std::nullopt, false},
      {std::nullopt, "app.velmora.Velmora", false},
      // Two absent identifiers count as the same.
      {std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    AppHarness desk;
    desk.bundle.identifier = c.ours;
    // Replaces the harness's own process with one carrying this case's identifier. The launch then
    // sees its own entry, which must never count as a copy even though the identifiers match.
    desk.workspace.quit(AppHarness::velmora);
    desk.workspace.launch({AppHarness::velmora, c.ours, "Velmora", desk.bundle.path});
    desk.workspace.launch({77, c.theirs, "Other", "/Applications/Other.app"});
    desk.launch();
    // Gives a refused launch time to get past its wait for the report, so exitStatus has a value
    // only when the case refused.
    desk.passTime(2s);
    EXPECT_EQ(desk.application.exitStatus().has_value(), c.refused)
        << c.ours.value_or("(none)") << " / " << c.theirs.value_or("(none)");
  }
}

// The other copy is listed without a bundle folder, so there is nothing to open: the launch ends
// at once with 0.
TEST(AppDelegateLaunchTest, HandOverWithoutBundleFolderEndsAtOnce) {
  AppHarness desk;
  desk.workspace.launch({399, desk.bundle.identifier, "Velmora"});
  desk.launch();
  EXPECT_EQ(desk.application.exitStatus(), 0);
  EXPECT_TRUE(desk.workspace.opened().empty());
}

// Both places show the same single-button alert, with only the place and the queued reason
// differing, and activate the app once.
TEST(AppDelegateLaunchTest, DiskImageAndTranslocatedPlacesAskToMove) {
  struct Case {
    std::string path;
    std::string place;
    std::string reason;
  };
  const Case cases[] = {
      {"/Volumes/Velmora/Velmora.app", "the disk image", "disk-image"},
      {"/private/var/folders/q/AppTranslocation/A1/d/Velmora.app",
       "the folder it was downloaded to", "translocated"},
  };
  for (const Case& c : cases) {
    AppHarness desk;
    desk.bundle.path = c.path;
    desk.launch();
    ASSERT_TRUE(desk.alerts.current()) << c.path;
    EXPECT_EQ(desk.alerts.current()->messageText, "Move Velmora to Applications");
    EXPECT_EQ(desk.alerts.current()->informativeText,
              "Velmora is running from " + c.place +
                  ", where it cannot stay or be updated. Quit this copy, drag Velmora into "
                  "Applications, and open it from there.");
    EXPECT_EQ(desk.alerts.current()->buttons, std::vector<std::string>{"Quit"});
    EXPECT_EQ(desk.application.activations(), 1);
    EXPECT_EQ(refusalsQueued(*desk.usage), std::vector<std::string>{c.reason});
    // The process ends only when the user answers.
    desk.passTime(10s);
    EXPECT_FALSE(desk.application.exitStatus());
    ASSERT_TRUE(desk.alerts.answer("Quit"));
    // Lets the Quit answer's action run on the main loop before the exit status is read.
    desk.settle();
    EXPECT_EQ(desk.application.exitStatus(), 0);
    EXPECT_FALSE(desk.statusItem().menu());
  }
}

// The held post never finishes, so the refusal waits its full 1500 ms: no alert at 1499 ms, an
// alert at 1500 ms.
TEST(AppDelegateLaunchTest, RefusalWaitsAtMostOneAndAHalfSecondsForTheReport) {
  HeldPosts posts;
  AppHarness desk(posts.post());
  desk.bundle.path = "/Volumes/Velmora/Velmora.app";
  desk.launch();
  desk.passTime(1499ms);
  EXPECT_FALSE(desk.alerts.current());
  desk.passTime(1ms);
  ASSERT_TRUE(desk.alerts.current());
  // The action runs once, also when the report's send ends later.
  desk.passTime(5s);
  ASSERT_TRUE(desk.alerts.answer("Quit"));
  desk.settle();
  EXPECT_FALSE(desk.alerts.current());
  // Finishing the held send after the alert was answered must not show the alert a second time.
  posts.giveUp();
  desk.settle();
  EXPECT_FALSE(desk.alerts.current());
}

TEST(AppDelegateLaunchTest, RefusalActsAsSoonAsTheReportIsSent) {
  // With sends that end at once, the alert comes up with no simulated time passed.
  AppHarness desk;  // every send ends at once
  desk.bundle.path = "/Volumes/Velmora/Velmora.app";
  desk.launch();
  EXPECT_TRUE(desk.alerts.current());
  EXPECT_EQ(desk.mainLoop.elapsed(), 0ns);
}

// No "firstSessionStart" key makes a first launch. It writes welcomeDue true and firstSessionStart
// equal to the fixed clock, enables the login item and prompts once for the permission. The second
// harness stores an epoch date first, so its launch writes nothing and leaves that date as it was.
TEST(AppDelegateLaunchTest, FirstLaunchSetsUpOnceAndLaterLaunchesTouchNothing) {
  AppHarness desk;
  desk.clock.set(std::chrono::system_clock::time_point{std::chrono::hours(480000)});
  desk.accessibility.trusted = false;
  desk.launch();
  EXPECT_EQ(desk.defaults.boolean("welcomeDue"), true);
  EXPECT_EQ(desk.defaults.date("firstSessionStart"), desk.clock.now());
  EXPECT_EQ(desk.loginItems.status(), LoginItemStatus::enabled);
  EXPECT_EQ(desk.accessibility.prompts, 1);

  AppHarness later;
  later.defaults.set("firstSessionStart", PropertyValue{PropertyDate{}});
  later.launch();
  EXPECT_FALSE(later.defaults.object("welcomeDue"));
  EXPECT_EQ(later.defaults.date("firstSessionStart"), PropertyDate{});
  EXPECT_EQ(later.loginItems.status(), LoginItemStatus::notRegistered);
}

// Only the presence of the key counts, not its type: a string keeps the launch from being a first
// one.
TEST(AppDelegateLaunchTest, AnyValueUnderFirstSessionStartMakesALaterLaunch) {
  AppHarness desk;
  desk.defaults.set("firstSessionStart", PropertyValue{std::string("yesterday")});
  EXPECT_FALSE(isFirstLaunch(desk.defaults));
  desk.launch();
  EXPECT_FALSE(desk.defaults.object("welcomeDue"));
  EXPECT_EQ(desk.defaults.string("firstSessionStart"), "yesterday");
}

// A login item waiting for approval stays in that state, and the first launch goes on as usual.
TEST(AppDelegateLaunchTest, RefusedLoginItemIsDropped) {
  AppHarness desk;
  desk.loginItems.setRequiresApproval(true);
  desk.accessibility.trusted = false;
  desk.launch();
  EXPECT_EQ(desk.loginItems.status(), LoginItemStatus::requiresApproval);
  EXPECT_EQ(desk.defaults.boolean("welcomeDue"), true);
  EXPECT_FALSE(desk.application.exitStatus());
}

// Without the permission, no event tap is installed, and the option watch stands in for it.
TEST(AppDelegateLaunchTest, PermissionOffShowsTheTextAndWatchesOption) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  AppDelegate& delegate = desk.launch();
  EXPECT_FALSE(delegate.isListening);
  EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::permissionMissing);
  EXPECT_TRUE(delegate.optionWatch.isStarted());
  EXPECT_FALSE(delegate.controller.isListening());
  EXPECT_EQ(desk.input.installedTaps(), 0u);
}

// The permission is read on a one-second timer that started at launch. Granted at 300 ms, it is
// not seen at 999 ms and is seen at 1000 ms. The tap then starts, the option watch stops and the
// welcome text switches to ready.
TEST(AppDelegateLaunchTest, PermissionGivenWhileRunningStartsTheTapWithinASecond) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  AppDelegate& delegate = desk.launch();
  desk.passTime(300ms);
  desk.accessibility.trusted = true;
  desk.passTime(699ms);
  EXPECT_FALSE(delegate.isListening);
  desk.passTime(1ms);
  EXPECT_TRUE(delegate.isListening);
  EXPECT_TRUE(delegate.controller.isListening());
  EXPECT_FALSE(delegate.optionWatch.isStarted());
  EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::ready);
}

TEST(AppDelegateLaunchTest, PermissionOnAtLaunchListensAtOnce) {
  AppHarness desk;
  AppDelegate& delegate = desk.launch();
  EXPECT_TRUE(delegate.isListening);
  EXPECT_EQ(desk.input.installedTaps(), 1u);
  EXPECT_FALSE(delegate.optionWatch.isStarted());
  // The first launch greets as soon as it finds the permission on, and only then.
  EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::ready);
  // The welcome is shown at this launch, so welcomeDue is written back to false.
  EXPECT_EQ(desk.defaults.boolean("welcomeDue"), false);
}

// Trusted, but the system refuses the tap: the launch goes as without the permission, and every
// second the tap is tried again.
class RefusingTaps final : public EventTaps {
 public:
  // Wraps real taps: it stands in for the controller's tap maker and passes calls through once
  // refusing is cleared.
  explicit RefusingTaps(EventTaps& taps) : taps_(taps) {}
  // Counts every attempt. While refusing it returns nullptr, as a system that refuses the tap
  // would; otherwise it forwards to the wrapped taps.
  std::unique_ptr<EventTap> tapSessionHead(EventMask mask, TapCallback callback) override {
    ++tries;
    return refusing ? nullptr : taps_.tapSessionHead(mask, std::move(callback));
  }
  bool refusing = true;
  int tries = 0;

 private:
  EventTaps& taps_;
};

// Built by hand to put RefusingTaps into ControllerServices while the other services come from the
// harness. Tries go 1 at launch, 4 after three seconds, and 5 once the tap succeeds; three more
// seconds add none, so retries stop after success.
TEST(AppDelegateLaunchTest, TapThatCannotBeMadeIsTriedEverySecond) {
  AppHarness desk;
  RefusingTaps taps(desk.input);
  AppDelegate delegate(
      AppServices{desk.application, desk.statusBar,      desk.workspace, desk.accessibility,
                  desk.loginItems,  desk.bundle,         desk.defaults,  desk.clock,
                  desk.mainLoop,    desk.mainLoop,       desk.alerts,    desk.sharing,
                  desk.termination, desk.windows,        desk.screens,   desk.input,
                  desk.uptime,      AppHarness::velmora, *desk.usage,    desk.firstSession,
                  desk.updater,     desk.feedbackWindow},
      ControllerServices{taps, desk.workspace, desk.accessibility, desk.defaults, desk.clock,
                         desk.mainLoop, desk.sessionQueue, desk.overlay, desk.counts},
      SessionServices{desk.accessibility, desk.keys, desk.clock, desk.beep, desk.globalQueue,
                      desk.workspace, desk.localizations},
      desk.process, true);
  // The delegate is not made by desk.launch(), so its launch call is made here, and settle runs
  // the work it queues.
  delegate.applicationDidFinishLaunching();
  desk.settle();
  EXPECT_FALSE(delegate.isListening);
  EXPECT_TRUE(delegate.welcome.window().isVisible());
  EXPECT_EQ(delegate.welcome.content(), WelcomeWindow::Content::permissionMissing);
  EXPECT_TRUE(delegate.optionWatch.isStarted());
  EXPECT_EQ(taps.tries, 1);
  desk.passTime(3s);
  EXPECT_EQ(taps.tries, 4);
  EXPECT_FALSE(delegate.isListening);
  taps.refusing = false;
  desk.passTime(1s);
  EXPECT_TRUE(delegate.isListening);
  EXPECT_FALSE(delegate.optionWatch.isStarted());
  desk.passTime(3s);
  EXPECT_EQ(taps.tries, 5);
}

// The signal only queues the termination on the main loop, which is why isTerminated stays false
// until settle.
TEST(AppDelegateLaunchTest, TermSignalAsksTheApplicationToTerminateThroughTheLoop) {
  AppHarness desk;
  AppDelegate& delegate = desk.launch();
  ASSERT_TRUE(desk.termination.isWatched());
  desk.termination.send();
  // Nothing ends at the signal itself: the main loop takes it up.
  EXPECT_FALSE(delegate.isTerminated);
  EXPECT_FALSE(desk.application.exitStatus());
  desk.settle();
  EXPECT_TRUE(delegate.isTerminated);
  // The quit path ends it (its edge cases are the quit path's tests).
  desk.passTime(1500ms);
  EXPECT_EQ(desk.application.exitStatus(), 0);
}

// The power-off notice is handled on the main loop, so the flag changes only after settle.
TEST(AppDelegateLaunchTest, PowerOffIsNoted) {
  AppHarness desk;
  AppDelegate& delegate = desk.launch();
  EXPECT_FALSE(delegate.isPoweringOff);
  desk.workspace.powerOff();
  desk.settle();
  EXPECT_TRUE(delegate.isPoweringOff);
}

TEST(AppDelegateLaunchTest, ThreeTimersRunForTheWholeRun) {
  AppHarness desk;
  desk.launch();
  // Exactly one repeating timer must exist for each of 1 s, 10 s and 3600 s; other intervals are
  // not checked.
  const auto intervals = desk.mainLoop.repeatingIntervals();
  for (auto interval : {1s, 10s, 3600s}) {
    EXPECT_EQ(std::count(intervals.begin(), intervals.end(), interval), 1) << interval.count();
  }
}

// The heartbeat writes the permission as read at its own moment, together with its date, every 10
// s. Turning the permission off after launch still reads true at 9 s and false at 10 s, with
// usageAlive moved to the new now.
TEST(AppDelegateLaunchTest, HeartbeatCarriesThePermissionOfItsMoment) {
  AppHarness desk;
  desk.launch();
  EXPECT_EQ(desk.defaults.boolean("usageAlivePermission"), true);
  EXPECT_EQ(desk.defaults.date("usageAlive"), desk.clock.now());
  desk.accessibility.trusted = false;
  desk.passTime(9s);
  EXPECT_EQ(desk.defaults.boolean("usageAlivePermission"), true);
  desk.passTime(1s);
  EXPECT_EQ(desk.defaults.boolean("usageAlivePermission"), false);
  EXPECT_EQ(desk.defaults.date("usageAlive"), desk.clock.now());
}

TEST(AppDelegateLaunchTest, LaunchIsRecordedAndReportsGoOut) {
  std::vector<std::string> sent;
  // Records each sent event's name and reports success, so a sent report leaves the queue.
  AppHarness desk([&sent](Usage::Report report) -> Task<bool> {
    sent.emplace_back(text(report.event));
    co_return true;
  });
  desk.launch();
  EXPECT_EQ(desk.defaults.boolean("usageRunning"), true);
  EXPECT_EQ(sent, std::vector<std::string>{"started"});
  EXPECT_TRUE(desk.usage->queue().empty());
}

TEST(AppDelegateLaunchTest, OptionTapWithoutPermissionCountsAndShowsTheText) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  AppDelegate& delegate = desk.launch();
  // Closes the welcome window first, so the option tap is what brings it back with the permission
  // text.
  delegate.welcome.closeWindow();
  delegate.optionWatch.onTap();
  EXPECT_EQ(desk.welcomeShows(), WelcomeWindow::Content::permissionMissing);
  // The use is counted through queued work, so it shows only after settle.
  desk.settle();
  EXPECT_EQ(desk.usage->uses().size(), 1u);
}

// How many windows of that title the window system holds, on screen or not.
std::size_t windowsTitled(const AppHarness& desk, const std::string& title) {
  // Counts by title over every window the window system holds, so a hidden form still counts as
  // made.
  const auto& all = desk.windows.windows();
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [&](const Window* window) { return window->title() == title; }));
}

// The form is created on first request in both permission states. A second request from the
// welcome window's write-in button reuses it instead of making another.
TEST(AppDelegateLaunchTest, FeedbackFormIsMadeWhenFirstAskedFor) {
  for (const bool permission : {false, true}) {
    AppHarness desk;
    desk.accessibility.trusted = permission;
    AppDelegate& delegate = desk.launch();
    EXPECT_EQ(windowsTitled(desk, "Send Feedback"), 0u) << "permission " << permission;
    delegate.sendFeedback();
    EXPECT_EQ(windowsTitled(desk, "Send Feedback"), 1u) << "permission " << permission;
    // Asked for again, from the welcome window: the same form.
    delegate.welcome.showNotWorkingYet();
    delegate.welcome.writeIn().performClick();
    EXPECT_EQ(windowsTitled(desk, "Send Feedback"), 1u) << "permission " << permission;
  }
}

// A stored start date with the permission on makes a later launch that shows nothing. The settings
// views stay unloaded and the welcome text has an empty frame until each window is first shown.
TEST(AppDelegateLaunchTest, HiddenWindowsAreLaidOutWhenFirstShown) {
  AppHarness desk;
  // A later launch with the permission on shows no window.
  desk.defaults.set("firstSessionStart", PropertyValue{PropertyDate{}});
  AppDelegate& delegate = desk.launch();
  ASSERT_FALSE(desk.welcomeShows());
  EXPECT_FALSE(delegate.settingsWindow.general().isViewLoaded());
  EXPECT_FALSE(delegate.settingsWindow.about().isViewLoaded());
  EXPECT_TRUE(delegate.welcome.text().frame().isEmpty());

  delegate.showSettings();
  ASSERT_TRUE(delegate.settingsWindow.general().isViewLoaded());
  EXPECT_FALSE(delegate.settingsWindow.general().view()->frame().isEmpty());
  delegate.welcome.showNotWorkingYet();
  EXPECT_FALSE(delegate.welcome.text().frame().isEmpty());
}

}  // namespace
}  // namespace velmora
