#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "desktop/DesktopApplication.h"
#include "desktop/HeadlessStatusBar.h"
#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/RecordingSharingPicker.h"
#include "desktop/ScriptedAlerts.h"
#include "desktop/XdgLoginItems.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "desktop/sim/SimulatedTerminationSignal.h"
#include "shell/AppDelegate.h"
#include "shell/Config.h"
#include "support/FakeBundle.h"
#include "support/FakeBundles.h"
#include "support/HeldHttp.h"
#include "support/SimulatedDesk.h"
#include "support/TemporaryFolder.h"
#include "support/UsageTesting.h"

namespace velmora::testing {

// An update framework without updates; it counts the checks asked of it.
class CheckCountingFramework final : public UpdateFramework {
 public:
  std::unique_ptr<UpdaterController> makeStandardUpdaterController(bool, UpdaterDelegate&,
                                                                   UserDriverDelegate&) override {
    return std::make_unique<Controller>(checks);
  }
  int checks = 0;

 private:
  class Controller final : public UpdaterController {
   public:
    explicit Controller(int& checks) : checks_(checks) {}
    void checkForUpdates() override { ++checks_; }

   private:
    int& checks_;
  };
};

// Badges go nowhere; the controller's tests look at them.
class NoOverlay final : public BadgeOverlay {
 public:
  void show(const std::vector<Hint>&, std::string_view) override {}
  void hide() override {}
};

class SilentKeys final : public KeyPosting {
 public:
  bool postKey(ProcessId, KeyCode, bool) override { return true; }
};

class SilentBeep final : public SystemBeep {
 public:
  void beep() override {}
};

// The engine's counts, kept by the usage recorder.
class CountsIntoUsage final : public UsageCounting {
 public:
  explicit CountsIntoUsage(Usage& usage) : usage_(usage) {}
  void tappedOption(bool permissionOn, Time now) override {
    usage_.tappedOption(permissionOn, now);
  }
  void usedSequence(OfficeApp app, Time now) override { usage_.usedSequence(app, now); }
  void abandonedSequence(Time now) override { usage_.abandonedSequence(now); }
  void usedControlKey(Time now) override { usage_.usedControlKey(now); }

 private:
  Usage& usage_;
};

// Velmora on the simulated desk: the delegate with every service it reaches, each one a test can
// look into or steer. Nothing is launched until the test calls launch().
struct AppHarness : SimulatedDesk {
  static constexpr ProcessId velmora = 400;

  explicit AppHarness(Usage::Post post = deliverNothing)
      : AppHarness(std::move(post), nullptr, Config::service()) {}
  // Feedback goes through `feedbackTo` (the harness's own `http` when null) to the service.
  AppHarness(Usage::Post post, Http* feedbackTo, std::string service)
      : usage(recorder(defaults, std::move(post))),
        feedbackHttp(feedbackTo != nullptr ? *feedbackTo : http),
        feedbackService(std::move(service)) {
    workspace.launch({velmora, bundle.identifier, "Velmora", bundle.path});
    std::filesystem::create_directories(executable.parent_path());
    std::ofstream(executable) << "#!/bin/sh\n";
    workspace.activate(excel);
    application.shouldTerminate = [this] { return delegate().applicationShouldTerminate(); };
    windows.setScreens(&screens);
  }
  // A send still waiting is answered, so that it ends while the form lives.
  ~AppHarness() {
    while (!http.pending.empty()) {
      http.answer(std::nullopt);
    }
  }

  // Makes the delegate (reading whether this is the first launch) without launching it.
  AppDelegate& make() {
    if (!delegate_) {
      delegate_ = std::make_unique<AppDelegate>(
          AppServices{application, statusBar,    workspace, accessibility, loginItems, bundle,
                      defaults,    clock,        mainLoop,  mainLoop,      alerts,     sharing,
                      termination, windows,      screens,   input,         uptime,     velmora,
                      *usage,      firstSession, updater,   feedbackWindow},
          ControllerServices{input, workspace, accessibility, defaults, clock, mainLoop,
                             sessionQueue, overlay, counts},
          SessionServices{accessibility, keys, clock, beep, globalQueue, workspace, localizations},
          process, isFirstLaunch(defaults));
    }
    return *delegate_;
  }
  AppDelegate& delegate() { return make(); }
  AppDelegate& launch() {
    make().applicationDidFinishLaunching();
    settle();
    return *delegate_;
  }
  void settle() {
    while (sessionQueue.runPending() + mainLoop.runPending() > 0) {
    }
  }
  void passTime(std::chrono::nanoseconds duration) {
    mainLoop.advance(duration);
    settle();
  }
  desktop::HeadlessStatusItem& statusItem() { return *statusBar.items().front(); }
  const desktop::HeadlessStatusBarButton& button() { return *statusItem().headlessButton(); }
  // What the welcome window shows; nothing while it is closed.
  std::optional<WelcomeWindow::Content> welcomeShows() {
    WelcomeWindow& welcome = delegate().welcome;
    return welcome.window().isVisible() ? welcome.content() : std::nullopt;
  }
  // The status menu as the user sees it.
  std::string menu() { return desktop::describe(*statusItem().menu()); }

  desktop::ManualRunLoop sessionQueue;
  desktop::InlineExecutor globalQueue;
  desktop::MemoryDefaults defaults;
  test::FakeBundle bundle;
  desktop::DesktopApplication application;
  desktop::HeadlessStatusBar statusBar;
  desktop::ScriptedAlerts alerts{mainLoop};
  desktop::RecordingSharingPicker sharing;
  desktop::SimulatedTerminationSignal termination{mainLoop};
  TemporaryFolder config;
  std::filesystem::path executable = config.path() / "Velmora.app/Contents/MacOS/velmora";
  desktop::XdgLoginItems loginItems{config.path(), "velmora", executable};
  desktop::SimulatedDisplaySettings display;
  desktop::PangoFonts fonts;
  desktop::HeadlessWindowSystem windows{mainLoop, mainLoop, display, fonts};
  desktop::SimulatedScreens screens{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  NoOverlay overlay;
  SilentKeys keys;
  SilentBeep beep;
  ProcessInfo process;
  std::unique_ptr<Usage> usage;
  CountsIntoUsage counts{*usage};
  FirstSession firstSession{defaults};
  CheckCountingFramework updates;
  Updater updater{updates, bundle, workspace};
  test::FakeBundles bundles;
  // Feedback and usage reports wait here until a test answers them.
  test::HeldHttp http;
  Http& feedbackHttp;
  std::string feedbackService;
  SharedFeedbackWindow feedbackWindow{
      {windows,
       {bundle, {14, 5, 0}, workspace, bundles, feedbackHttp, feedbackService},
       Config::supportAddress(),
       [this](const std::string& address) { return workspace.open(address); }}};

 private:
  std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace velmora::testing
