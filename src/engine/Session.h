#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/DialogControl.h"
#include "engine/ElementReads.h"
#include "engine/Level.h"
#include "engine/Named.h"
#include "engine/OfficeApp.h"
#include "engine/Ribbon.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/Executor.h"
#include "platform/KeyPosting.h"
#include "platform/Localizations.h"
#include "platform/ProcessInfo.h"
#include "platform/SystemBeep.h"
#include "platform/Workspace.h"
#include "tables/Shortcuts.h"

namespace velmora {

// True when "VELMORA_LETTERS_ON_DISABLED" is exactly "1" or an argument is exactly
// "--letters-on-disabled".
bool lettersOnDisabledControls(const std::map<std::string, std::string>& environment,
                               const std::vector<std::string>& arguments);

// What the session needs of the system. The session queue blocks on every call.
struct SessionServices {
  Accessibility& accessibility;
  KeyPosting& keys;
  Clock& clock;
  SystemBeep& beep;
  Executor& globalQueue;
  // Where the localised names come from: the running applications and their bundles.
  const Workspace& workspace;
  const Localizations& localizations;
};

// The state machine of one key sequence: a stack of levels of hints, the letters typed on the
// current level, and where to give the keyboard back. Every member runs on the session queue.
class Session {
 public:
  Session(SessionServices services, const ProcessInfo& process);

  const bool showDisabledControls;
  std::function<void(const std::vector<Hint>&, const std::string&)> onChange = [](auto&, auto&) {};
  std::function<void(OfficeApp)> onComplete = [](OfficeApp) {};
  std::function<void()> onAbandoned = [] {};

  void start(ProcessId pid, OfficeApp office);
  void type(const std::string& text);
  void back();
  void cancel(bool closingMenus);
  void returnKeyboard(const Ribbon& ribbon);
  void readNames(ProcessId pid, OfficeApp office);

  // Whether a key goes to the sequence: false once the sequence has completed, was cancelled or
  // showed no letters. A key typed ahead of that moment is not the sequence's: passOn() hands it
  // to the application, which would have had it had the user typed more slowly.
  bool takesKeys() const { return !levels_.empty() && showsLetters_; }
  void passOn(const InputEvent& event);

  // The application in which a sequence that ended without closing its menus may have left one
  // open; read and cleared by the controller's hand-back after Escape.
  std::optional<Ribbon> leftOpenIn;

  ProcessId pid() const { return pid_; }
  OfficeApp office() const { return office_; }
  const std::vector<Level>& levels() const { return levels_; }
  const std::string& typed() const { return typed_; }
  const std::string& missed() const { return missed_; }
  bool isUnfinished() const { return isUnfinished_; }
  const std::vector<Element>& documentFocus() const { return documentFocus_; }

  // Merges hints that stand at one place into one badge with the letters they share.
  std::vector<Hint> shown(const std::vector<Hint>& hints) const;

  // Building levels from the tables and the window.
  std::vector<Hint> hints(const std::vector<Shortcut>& entries,
                          const std::vector<Element>& elements, const Ribbon& ribbon,
                          std::optional<std::size_t> groupsFrom);
  std::vector<Hint> tabHints(const Ribbon& ribbon);
  std::vector<Hint> menuHints(const Ribbon& ribbon);
  std::vector<Hint> toolbarHints(const Ribbon& ribbon);
  std::vector<Shortcut> groupRows(const std::vector<Shortcut>& shortcuts,
                                  const std::vector<Shortcut>& groups) const;

  // Running hints.
  std::optional<Level> activate(const Shortcut& entry, const Element& element,
                                const std::vector<Shortcut>& beside, const Ribbon& ribbon);
  std::optional<Level> press(const Element& element, const Ribbon& ribbon);
  void closeMenu(const std::string& menuName, const Ribbon& ribbon);

  // An Excel dialog's level, when one is in front.
  std::optional<Level> dialogLevel(const Ribbon& ribbon);
  std::optional<Level> dialogLevel(const Ribbon& ribbon, const Ribbon::Glance& glance);

  // Replaces the first level's builder (tests that drive the machine with hand-made levels).
  std::function<std::optional<Level>(const Ribbon&)> firstLevelForTesting;

 private:
  void enter(const std::string& character);
  void show(std::optional<Level> level);
  std::vector<Hint> groupsFolding(const std::string& text);
  void report(const std::vector<Hint>& hints);
  void closeMenuLeftOpen(const Ribbon& ribbon);
  void postEscape();
  std::optional<Level> dialogLevel(const Ribbon& ribbon, std::optional<Ribbon::FrontDialog> dialog);
  std::optional<Level> runDialogControl(const DialogControl& control, const Ribbon& ribbon);
  Level firstLevel(const Ribbon& ribbon, const Ribbon::Glance& glance);
  std::vector<Hint> tabHints(const Ribbon& ribbon,
                             const std::vector<std::shared_ptr<ElementReads>>& buttons);
  std::vector<Hint> toolbarHints(const Ribbon& ribbon, const std::vector<WalkedElement>& buttons);
  std::vector<Hint> menuHints(const Ribbon& ribbon, const Ribbon::Glance& glance);
  // What a level builder reads of each control it considers, in one round trip.
  std::span<const std::string_view> controlReads() const;
  Ribbon ribbonOf(ProcessId pid) const;
  Level tabLevel(const Element& button, const Ribbon& ribbon, const Tab& tab);
  std::optional<Level> openListedMenu(const Shortcut& entry, ElementReads& control,
                                      const std::vector<Shortcut>& beside, const Ribbon& ribbon);
  std::vector<Hint> hintsAmong(const std::vector<Shortcut>& entries,
                               const std::vector<WalkedElement>& elements, const Ribbon& ribbon,
                               std::optional<std::size_t> groupsFrom);
  std::vector<Hint> placedHints(const std::vector<Shortcut>& entries,
                                const std::vector<WalkedElement>& elements,
                                const std::vector<PlacementItem>& items, const Ribbon& ribbon,
                                std::optional<std::size_t> groupsFrom);
  void waitForPress(const Element& element, const Ribbon& ribbon,
                    const std::optional<std::string>& dialogBefore);

  SessionServices services_;
  ProcessId pid_ = 0;
  OfficeApp office_ = OfficeApp::excel;
  std::vector<Level> levels_;
  std::string typed_;
  std::string missed_;
  std::vector<Element> documentFocus_;
  bool isUnfinished_ = false;
  bool showsLetters_ = false;  // the last report had badges
};

}  // namespace velmora
