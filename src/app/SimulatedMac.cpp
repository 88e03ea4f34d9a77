#include "app/SimulatedMac.h"

#include <iostream>

#include "desktop/MenuBarSnapshot.h"
#include "desktop/ScreenSnapshot.h"
#include "engine/Accessibility.h"
#include "shell/MenuBarIcon.h"

namespace velmora::app {
namespace {

// "⌥ struck through, title ⚠️, tool tip ..." as the menu bar shows the item.
std::string lookOf(const desktop::HeadlessStatusItem& item) {
  const desktop::HeadlessStatusBarButton* button = item.headlessButton();
  if (!button) {
    return "no button";
  }
  if (!button->image() && button->title().empty()) {
    return "an empty item";  // made, but never given a look (a copy that refused to run)
  }
  std::string look = !button->image()                      ? "no image"
                     : button->image() == menuBarIconOff() ? "⌥ struck through"
                                                           : "⌥";
  if (!button->title().empty()) {
    look += ", title " + button->title();
  }
  return look + ", tool tip \"" + button->toolTip() + "\"";
}

// The application's on-screen elements as outlined boxes, standing in for its window.
std::vector<desktop::OutlinedBox> boxesOf(desktop::SimulatedApplication& app) {
  std::vector<desktop::OutlinedBox> boxes;
  for (const Element& element : descendants(app.applicationElement())) {
    const Rect frame = velmora::frame(element);
    if (!frame.isEmpty()) {
      boxes.push_back({frame, name(element)});
    }
  }
  return boxes;
}

}  // namespace

SimulatedMac::SimulatedMac(const Options& options,
                           std::shared_ptr<desktop::SimulatedApplication> office, Loops& loops,
                           TerminationSignal& termination, const DesktopLanguage* language)
    : options_(options), office_(std::move(office)), loops_(loops) {
  display_.setReducesMotion(true);  // a printed run has no time for fades
  windows_.moveMouse({720, 450});
  windows_.setScreens(&screens_);  // windows shown for the first time are centred on it
  FirstSession::makeSharedWith([this] { return std::make_unique<FirstSession>(defaults_); });
  accessibility_.add(office_);
  accessibility_.setTrusted(false);  // a new Mac has not granted the permission yet
  RunningApplication process = office_->process();
  if (language) {
    process.bundleFolder = language->bundleFolder();
    process.launchDate = std::chrono::system_clock::now();
    localizations_.setPreferredLanguages(language->preferredLanguages());
  }
  workspace_.launch(process);
  workspace_.launch({process.pid + 1, "com.apple.Safari", "Safari"});
  workspace_.launch(
      {velmoraPid, bundle_.bundleIdentifier(), "Velmora", launchedBundle_.bundlePath()});
  workspace_.activate(process.pid);
  desktop::installOffice(workspace_, configFolder(options_) / "velmora" / "Applications", "16.86");
  loops_.awaitOutsideWork(requestsOf(http_));
  // The keys that pass the tap reach the Office process; an Escape closes its open menu.
  input_.onDelivered = [this](ProcessId pid, const InputEvent& event) {
    if (pid != office_->process().pid) {
      return;
    }
    if (event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown) {
      office_->click();  // a click anywhere closes Office's open menus
    } else {
      office_->receiveKey(event);
    }
  };
  workspace_.onOpenAddress = [](const std::string& address) {
    std::cout << "  opened " << address << "\n";
    return true;
  };
  // Opening a running application brings it to the front and tells it that it was opened again.
  workspace_.onOpenApplication = [this](const std::string& folder) {
    if (!velmora_ || folder != launchedBundle_.bundlePath()) {
      return false;
    }
    std::cout << "  Velmora opened again\n";
    velmora_->delegate.applicationShouldHandleReopen(false);
    return true;
  };
  alerts_.onShown = [](const AlertContent& alert) {
    std::cout << "  alert: " << alert.messageText << "\n    " << alert.informativeText
              << "\n    buttons:";
    for (const std::string& button : alert.buttons) {
      std::cout << " [" << button << "]";
    }
    // In real time an alert may come between actions, as the update framework's do.
    std::cout << "\n" << std::flush;
  };
  windows_.onAlertRuns = [](desktop::HeadlessAlert& alert) { printAlert(alert); };
  updates_.terminateForRelaunch = [this] { velmora_->application.terminate(); };
  sharing_.onShown = [](const std::vector<SharedItem>& items) {
    std::cout << "  sharing picker:";
    for (const SharedItem& item : items) {
      std::cout << "\n    " << item.value;
    }
    std::cout << "\n";
  };
  velmora_ = makeCopy(velmoraPid, launchedBundle_, termination, "Velmora");
}

// The end of the process cuts off the requests still under way (those of a run that ended before
// their answers): they end unanswered while the program is whole, so that what awaits them ends.
SimulatedMac::~SimulatedMac() {
  loops_.awaitOutsideWork(nullptr);
  http_.stop();
  updates_.stopRequests();
  settle();
}

std::unique_ptr<VelmoraCopy> SimulatedMac::makeCopy(ProcessId pid, const Bundle& bundle,
                                                    TerminationSignal& termination,
                                                    const std::string& name) {
  auto copy = std::make_unique<VelmoraCopy>(
      desk_, pid, bundle, termination,
      ControllerServices{input_, workspace_, accessibility_, defaults_, loops_.clock(),
                         loops_.main(), loops_.session(), shownBadges_, counts_},
      SessionServices{accessibility_, keys_, loops_.clock(), beep_, loops_.global(), workspace_,
                      localizations_},
      options_.process);
  copy->application.onActivate = [name] { std::cout << "  " << name << " comes to the front\n"; };
  copy->application.onExit = [this, name, pid](int status) {
    if (pid == velmoraPid) {
      // The answers of requests still under way would reach a program that has ended.
      loops_.awaitOutsideWork(nullptr);
      updates_.applicationWillTerminate();
    }
    std::cout << "  " << name << " ended with status " << status << "\n";
    workspace_.quit(pid);
  };
  return copy;
}

void SimulatedMac::launch() {
  std::cout << "Velmora launches from " << launchedBundle_.bundlePath() << "\n";
  std::cout << "  " << versionOf(bundle_) << "\n";
  AppDelegate& delegate = velmora_->delegate;
  delegate.applicationDidFinishLaunching();
  // What the engine tells the shell, printed on its way there.
  delegate.controller.onNothingStarted =
      [this, told = delegate.controller.onNothingStarted](const std::string& reason) {
        std::cout << "  notice: " << reason << "\n";
        told(reason);
        saveScreen();
      };
  delegate.controller.onSequenceStarted = [told = delegate.controller.onSequenceStarted] {
    std::cout << "  sequence started\n";
    told();
  };
  delegate.controller.onSequenceRan = [told = delegate.controller.onSequenceRan](OfficeApp app) {
    std::cout << "  sequence completed\n";
    told(app);
  };
  // While the permission is off the Option watcher notices the taps, and the tap is counted.
  delegate.optionWatch.onTap = [told = delegate.optionWatch.onTap] {
    std::cout << "  counted: Option tap (noticed by the Option watcher)\n";
    told();
  };
  settle();
  report();
  if (exitStatus()) {
    return;
  }
  std::cout << office_->process().name << " is in front; Safari runs behind it.\n";
}

void SimulatedMac::report() {
  if (accessibility_.prompts() > promptsSeen_) {
    promptsSeen_ = accessibility_.prompts();
    std::cout << "  the system asks for the Accessibility permission\n";
  }
  printMenuBar();
  printUpdatesItem();
  printWelcome();
  printFeedbackForm();
  printSettings();
  printWhatArrived();
}

bool SimulatedMac::printChange(const std::string& shown, std::string& last,
                               std::string_view closed) {
  if (shown == last) {
    return false;
  }
  std::cout << (shown.empty() ? closed : std::string_view(shown));
  last = shown;
  return !shown.empty();
}

void SimulatedMac::printMenuBar() {
  const auto items = statusBar_.items();
  if (items.empty()) {
    return;
  }
  const std::string look = lookOf(*items.front());
  if (look != lastLook_) {
    std::cout << "  menu bar: " << look << "\n";
    lastLook_ = look;
    saveMenuBar();
  }
}

// The status menu's update item, printed when it changes: "Install Version 1.2…" while an update
// that a scheduled check found waits.
void SimulatedMac::printUpdatesItem() {
  const auto items = statusBar_.items();
  const std::shared_ptr<Menu> menu = items.empty() ? nullptr : items.front()->menu();
  if (!menu) {
    return;
  }
  for (const MenuItem& item : menu->items) {
    if (item.action == "checkForUpdates") {
      if (!lastUpdatesItem_.empty() && item.title != lastUpdatesItem_) {
        std::cout << "  status menu: " << item.title << "\n";
      }
      lastUpdatesItem_ = item.title;
    }
  }
}

bool SimulatedMac::perform(const std::string& line) {
  std::cout << "> " << line << "\n";
  office_->clearEvents();
  const bool noticeWasShown = velmora_->delegate.notice.window().isVisible();
  const bool known = act(actionOf(line));
  settle();
  if (!known) {
    std::cout << "  (unknown action)\n";
  }
  if (noticeWasShown && !velmora_->delegate.notice.window().isVisible()) {
    std::cout << "  notice hidden\n";
  }
  report();
  return known;
}

bool SimulatedMac::act(const ScriptAction& action) {
  using Actions = bool (SimulatedMac::*)(const ScriptAction&);
  // The keyboard's actions come last: any unknown word with a "+" is tried as a chord.
  // An alert on screen takes the words meant for it first: it has the keyboard.
  static constexpr Actions groups[] = {
      &SimulatedMac::alertAction,   &SimulatedMac::menuBarAction,  &SimulatedMac::deskAction,
      &SimulatedMac::welcomeAction, &SimulatedMac::settingsAction, &SimulatedMac::reportingAction,
      &SimulatedMac::keyboardAction};
  for (Actions group : groups) {
    if ((this->*group)(action)) {
      return true;
    }
  }
  return false;
}

void SimulatedMac::launchSecondCopy(const std::string& path) {
  if (secondCopy_) {
    std::cout << "  a second copy was launched already\n";
    return;
  }
  std::cout << "  a second copy launches from " << path << "\n";
  secondBundle_ = std::make_unique<BundleAt>(bundle_, path);
  constexpr ProcessId secondPid = velmoraPid + 1;
  workspace_.launch({secondPid, bundle_.bundleIdentifier(), "Velmora", path});
  secondCopy_ = makeCopy(secondPid, *secondBundle_, secondTermination_, "second copy");
  secondCopy_->delegate.applicationDidFinishLaunching();
}

void SimulatedMac::passTime(std::chrono::nanoseconds duration) {
  loops_.passTime(duration);
}

// The keys and clicks that passed the tap, and what the Office application was asked through
// Accessibility. Keys that reached it are printed where they came from (the keyboard, or Velmora
// posting them), not again as the application records them.
void SimulatedMac::printWhatArrived() {
  for (const RunningApplication& app : workspace_.runningApplications()) {
    const std::vector<InputEvent> received = input_.receivedBy(app.pid);
    for (std::size_t i = eventsSeen_[app.pid]; i < received.size(); ++i) {
      if (received[i].type != EventType::flagsChanged) {
        std::cout << "  " << app.name << " received " << desktop::describe(received[i]) << "\n";
      }
    }
    eventsSeen_[app.pid] = received.size();
  }
  for (const std::string& event : office_->events()) {
    if (!event.starts_with("key ")) {
      std::cout << "  " << office_->process().name << " received " << event << "\n";
    }
  }
  office_->clearEvents();
}

// Beside the screen's picture: "shot.png" gives "shot-menu-bar.png".
void SimulatedMac::saveMenuBar() {
  const auto items = statusBar_.items();
  if (options_.png.empty() || items.empty()) {
    return;
  }
  const std::filesystem::path screen = options_.png;
  const std::filesystem::path file =
      screen.parent_path() / (screen.stem().string() + "-menu-bar" + screen.extension().string());
  if (desktop::saveMenuBarSnapshot(*items.front(), fonts_, 2, file)) {
    std::cout << "  menu bar saved to " << file.string() << "\n";
  } else {
    std::cerr << "velmora: cannot write " << file.string() << "\n";
  }
}

void SimulatedMac::printCalls() {
  if (!options_.calls) {
    return;
  }
  std::cout << "  " << office_->calls().summary() << "\n";
  office_->resetCalls();
}

void SimulatedMac::saveScreen() {
  if (options_.png.empty()) {
    return;
  }
  if (desktop::saveScreenSnapshot(windows_, screens_, 0, boxesOf(*office_), options_.png)) {
    std::cout << "  screen saved to " << options_.png << "\n";
  } else {
    std::cerr << "velmora: cannot write " << options_.png << "\n";
  }
}

}  // namespace velmora::app
