#pragma once

#include <memory>
#include <string>

#include "app/Loops.h"
#include "desktop/DesktopApplication.h"
#include "shell/AppDelegate.h"
#include "shell/Config.h"

namespace velmora::app {

// What every copy of Velmora on the desktop shares: the system's services and the user's
// defaults.
struct Desk {
  StatusBar& statusBar;
  Workspace& workspace;
  Accessibility& accessibility;
  LoginItems& loginItems;
  UserDefaults& defaults;
  Loops& loops;
  Alerts& alerts;
  SharingPicker& sharingPicker;
  WindowSystem& windows;
  const Screens& screens;
  const InputState& input;
  const SystemUptime& uptime;
  Usage& usage;
  UpdateFramework& updateFramework;
  // What the feedback form reads its versions from and sends through (the bundle is each
  // copy's own).
  OperatingSystemVersion system;
  const BundleLoader& bundles;
  Http& http;
  std::string service;
};

// One running copy of Velmora: its process, application object, delegate and the windows and
// services the delegate drives.
class VelmoraCopy {
 public:
  VelmoraCopy(Desk& desk, ProcessId processId, const Bundle& bundle, TerminationSignal& termination,
              ControllerServices controllerServices, SessionServices sessionServices,
              const ProcessInfo& process)
      : pid(processId),
        firstSession(desk.defaults),
        updater(desk.updateFramework, bundle, desk.workspace),
        feedbackWindow(
            {desk.windows,
             {bundle, desk.system, desk.workspace, desk.bundles, desk.http, desk.service},
             Config::supportAddress(),
             [&workspace = desk.workspace](const std::string& address) {
               return workspace.open(address);
             }}),
        // Read once, before the delegate is made.
        delegate(
            AppServices{
                application,       desk.statusBar,
                desk.workspace,    desk.accessibility,
                desk.loginItems,   bundle,
                desk.defaults,     desk.loops.clock(),
                desk.loops.main(), desk.loops.mainTimers(),
                desk.alerts,       desk.sharingPicker,
                termination,       desk.windows,
                desk.screens,      desk.input,
                desk.uptime,       processId,
                desk.usage,        firstSession,
                updater,           feedbackWindow,
            },
            controllerServices, sessionServices, process, isFirstLaunch(desk.defaults)) {
    application.shouldTerminate = [this] { return delegate.applicationShouldTerminate(); };
    application.setActivationPolicy(ActivationPolicy::accessory);
  }

  ProcessId pid;
  desktop::DesktopApplication application;
  FirstSession firstSession;
  Updater updater;
  SharedFeedbackWindow feedbackWindow;
  AppDelegate delegate;
};

}  // namespace velmora::app
