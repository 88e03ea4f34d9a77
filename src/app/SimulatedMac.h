#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/BundleAt.h"
#include "app/DesktopLanguage.h"
#include "app/Loops.h"
#include "app/Options.h"
#include "app/PrintingServices.h"
#include "app/ProgramSettings.h"
#include "app/ProgramUpdates.h"
#include "app/ProgramUsage.h"
#include "app/ScriptWords.h"
#include "app/VelmoraCopy.h"
#include "desktop/CurlHttp.h"
#include "desktop/DesktopApplication.h"
#include "desktop/FileLocalizations.h"
#include "desktop/HeadlessStatusBar.h"
#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/PlistBundle.h"
#include "desktop/PlistBundleLoader.h"
#include "desktop/PlistDefaults.h"
#include "desktop/RecordingSharingPicker.h"
#include "desktop/ScriptedAlerts.h"
#include "desktop/XdgLoginItems.h"
#include "desktop/sim/ClockUptime.h"
#include "desktop/sim/InstallOffice.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedApplication.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedScreens.h"
#include "desktop/sim/SimulatedTerminationSignal.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Overlay.h"
#include "reporting/Usage.h"

namespace velmora::app {

constexpr ProcessId velmoraPid = 400;

// Prints an alert with controls of its own as the user sees it.
void printAlert(desktop::HeadlessAlert& alert);

// A Mac with an Office application in front and Safari behind it, and Velmora launched in the menu
// bar. Main thread only.
class SimulatedMac {
 public:
  // With a language, Office runs from the bundle it wrote and the user prefers its languages.
  SimulatedMac(const Options& options, std::shared_ptr<desktop::SimulatedApplication> office,
               Loops& loops, TerminationSignal& termination,
               const DesktopLanguage* language = nullptr);
  ~SimulatedMac();
  SimulatedMac(const SimulatedMac&) = delete;
  SimulatedMac& operator=(const SimulatedMac&) = delete;

  // Launches Velmora as the system does once the application has finished launching.
  void launch();
  // Does what the line says and prints what came of it; false for an action it does not know.
  bool perform(const std::string& line);
  // The status Velmora ended with, once it has.
  std::optional<int> exitStatus() const { return velmora_->application.exitStatus(); }
  desktop::DesktopApplication& application() { return velmora_->application; }
  // Prints what the last actions set off.
  void report();
  // At the end of a script: a quit under way (its question answered) ends, as its time passes.
  void letQuitEnd();
  // Writes the settings changed but not yet on disk, as the program ends. Otherwise they are
  // written when the main loop runs its next work, or when the Mac goes.
  void writeSettings() { defaults_.writePending(); }
  // The bundle to start anew once Velmora has ended, when the update framework asked for it.
  const std::optional<std::filesystem::path>& relaunchBundle() const {
    return updates_.relaunchBundle();
  }

 private:
  std::unique_ptr<VelmoraCopy> makeCopy(ProcessId pid, const Bundle& bundle,
                                        TerminationSignal& termination, const std::string& name);
  void printMenuBar();
  void printUpdatesItem();
  // Each group of script actions does the line and answers true, or answers false for a line it
  // does not know. A new group goes in a file of its own and in the list in act().
  bool act(const ScriptAction& action);
  bool alertAction(const ScriptAction& action);
  bool menuBarAction(const ScriptAction& action);
  bool deskAction(const ScriptAction& action);
  bool keyboardAction(const ScriptAction& action);
  bool welcomeAction(const ScriptAction& action);
  // Prints what the welcome window shows when that changed.
  void printWelcome();
  // The feedback form and the user's time zone.
  bool reportingAction(const ScriptAction& action);
  bool feedbackAction(const std::string& rest);
  // Prints the feedback form when it changed.
  void printFeedbackForm();
  // Prints what a window shows each time that changes (`shown`, empty while it is shut) and
  // `closed` once when it goes away; true when it printed a new look.
  static bool printChange(const std::string& shown, std::string& last, std::string_view closed);
  bool settingsAction(const ScriptAction& action);
  // Prints what the settings window shows when that changed.
  void printSettings();
  bool pressWithModifiers(const std::string& chord);
  bool type(const std::string& text);
  void launchSecondCopy(const std::string& path);
  void passTime(std::chrono::nanoseconds duration);
  void settle() { loops_.settle(); }
  void printWhatArrived();
  void saveScreen();
  // With --calls: the Accessibility calls the Office application received since the last letters
  // were shown, by kind.
  void printCalls();
  void saveMenuBar();

  const Options& options_;
  std::shared_ptr<desktop::SimulatedApplication> office_;
  Loops& loops_;
  desktop::SimulatedAccessibility accessibility_;
  desktop::SimulatedWorkspace workspace_{loops_.main()};
  desktop::FileLocalizations localizations_;
  desktop::SimulatedInput input_{workspace_, accessibility_, loops_.clock()};
  desktop::ClockUptime uptime_{loops_.clock()};
  PrintingKeys keys_{accessibility_, workspace_};
  PrintingBeep beep_;
  desktop::PangoFonts fonts_;
  // One screen with a menu bar of 25 points and the Dock hidden.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::SimulatedDisplaySettings display_;
  desktop::HeadlessWindowSystem windows_{loops_.mainTimers(), loops_.main(), display_, fonts_};
  desktop::HeadlessStatusBar statusBar_;
  desktop::ScriptedAlerts alerts_{loops_.main()};
  desktop::RecordingSharingPicker sharing_;
  desktop::PlistBundle bundle_{
      desktop::PlistBundle::mainBundle(desktop::PlistBundle::executablePath())};
  BundleAt launchedBundle_{
      bundle_, options_.launchedFrom.empty() ? bundle_.bundlePath() : options_.launchedFrom};
  // The changes of one turn of the main loop are written together; room is kept for the
  // program's own settings.
  desktop::PlistDefaults defaults_{configFolder(options_) / "velmora",
                                   bundle_.bundleIdentifier().value_or("velmora"), loops_.main(),
                                   programSettingsAtLargest(bundle_)};
  desktop::XdgLoginItems xdgLoginItems_{configFolder(options_), "velmora",
                                        bundle_.bundlePath() + "/Contents/MacOS/velmora"};
  PrintingLoginItems loginItems_{xdgLoginItems_};
  Overlay overlay_{windows_, screens_, display_, defaults_, fonts_};
  PrintingOverlay shownBadges_{overlay_, [this] {
                                 saveScreen();
                                 printCalls();
                               }};
  desktop::PlistBundleLoader bundleLoader_;
  // Usage reports and feedback; in simulated time the program waits for their answers.
  desktop::CurlHttp http_{loops_.main(), certificateAuthorities(options_)};
  FeedbackSources feedbackSources_{
      bundle_, desktop::simulatedMacOSVersion, workspace_, bundleLoader_, http_, options_.service};
  std::unique_ptr<Usage> usage_ =
      makeUsage(defaults_, feedbackSources_, diagnosticReports(options_));
  PrintingCounts counts_{*usage_};
  ProgramUpdates updates_{bundle_, loops_, alerts_, defaults_, options_.certificateAuthorities};
  Desk desk_{statusBar_,
             workspace_,
             accessibility_,
             loginItems_,
             defaults_,
             loops_,
             alerts_,
             sharing_,
             windows_,
             screens_,
             input_,
             uptime_,
             *usage_,
             updates_.framework(),
             desktop::simulatedMacOSVersion,
             bundleLoader_,
             http_,
             options_.service};
  std::unique_ptr<VelmoraCopy> velmora_;
  std::unique_ptr<BundleAt> secondBundle_;
  desktop::SimulatedTerminationSignal secondTermination_{loops_.main()};
  std::unique_ptr<VelmoraCopy> secondCopy_;
  std::map<ProcessId, std::size_t> eventsSeen_;
  std::string lastLook_;
  std::string lastUpdatesItem_;
  std::string lastWelcome_;
  std::string lastFeedbackForm_;
  std::string lastSettings_;
  int promptsSeen_ = 0;
};

}  // namespace velmora::app
