#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Controller.h"
#include "engine/OptionWatch.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/LoginItems.h"
#include "platform/SharingPicker.h"
#include "platform/StatusBar.h"
#include "platform/Task.h"
#include "platform/TerminationSignal.h"
#include "platform/WindowSystem.h"
#include "reporting/SharedFeedbackWindow.h"
#include "reporting/Usage.h"
#include "shell/FirstSession.h"
#include "shell/LaunchProblem.h"
#include "shell/Notice.h"
#include "shell/SettingsWindow.h"
#include "shell/Updater.h"
#include "shell/WelcomeWindow.h"

namespace velmora {

// Everything the application delegate reaches the system through, and the shared objects of the
// other parts of the application.
struct AppServices {
  Application& application;
  StatusBar& statusBar;
  Workspace& workspace;
  Accessibility& accessibility;
  LoginItems& loginItems;
  const Bundle& mainBundle;
  UserDefaults& defaults;
  Clock& clock;
  Executor& mainQueue;
  Timers& mainTimers;
  Alerts& alerts;
  SharingPicker& sharingPicker;
  TerminationSignal& termination;
  WindowSystem& windows;
  const Screens& screens;
  const InputState& input;
  const SystemUptime& uptime;
  // This process.
  ProcessId processIdentifier;
  Usage& usage;
  FirstSession& firstSession;
  Updater& updater;
  // The "Send Feedback" form, made on first use; its sources also serve other messages to the
  // maker.
  SharedFeedbackWindow& feedbackWindow;
};

// Whether this is the first launch: the user defaults hold nothing under "firstSessionStart" (a
// value of any type counts as something). Read once, before the delegate is made.
bool isFirstLaunch(const UserDefaults& defaults);

// Every setting the application writes itself, with the largest value it writes there (the usage
// recorder's reports carrying the version texts given), for the store to keep room for them.
PropertyDictionary applicationSettingsAtLargest(const std::string& version,
                                                const Usage::SystemVersions& versions);

// The application's delegate: it owns the status item, the engine, the windows and the Option
// watcher for the whole run; it decides at launch whether this copy may run, follows the
// Accessibility permission, and builds the status menu. Main thread only.
class AppDelegate {
 public:
  // Builds the fields in order; shows nothing.
  AppDelegate(AppServices services, ControllerServices controllerServices,
              SessionServices sessionServices, const ProcessInfo& process, bool isFirstLaunch);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void applicationDidFinishLaunching();
  // The application was opened again while it runs; answers false so that nothing else happens.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);
  // The application was asked to terminate: the quit path decides how it ends.
  TerminateReply applicationShouldTerminate();

  // The status menu's actions.
  void switchLetters();
  void openAccessibilitySettings();
  void showPermissionHelp();
  void showSettings();
  void sendFeedback();
  void share();

  // The fields, in the order they are built.
  std::unique_ptr<StatusItem> statusItem;
  Controller controller;
  SettingsWindow settingsWindow;
  WelcomeWindow welcome;
  Notice notice;
  OptionWatch optionWatch;
  bool isListening = false;
  bool isPoweringOff = false;
  TerminationSignal& termination;
  bool isTerminated = false;

 private:
  std::optional<RunningApplication> runningCopy() const;
  void refuse(UsageRefusal reason, std::function<void()> then);
  Task<void> reportRefusal(UsageRefusal reason, std::function<void()> once);
  void handOver(const RunningApplication& running);
  void askToMoveAndQuit(const std::string& place);
  void connectCallbacks();
  void watchTermination();
  void followPermission();
  void showMenu();
  void reportUsage();
  void noteStillAlive(bool permissionOn);
  void sendUsage();
  // The quit path.
  Usage::Ending endingOfRun() const;
  bool asksWhyQuit();
  Task<void> askWhyQuit(bool didNotWork);
  void closeQuitQuestion();
  void sendEarlyQuitAnswer(std::string message);
  void endRun(Usage::Ending ending, std::optional<std::string> message);
  Task<void> sendLastWords(std::optional<std::string> message, std::function<void()> once);

  AppServices services_;
  bool isFirstLaunch_;
  bool isAskingWhyQuit_ = false;
  // The quit question while it waits for the user: a delegate that goes before the user answers
  // (a run that ends as a kill would) takes it with it, alert and all. Last, so that it goes first.
  OwnedTasks quitQuestion_;
};

}  // namespace velmora
