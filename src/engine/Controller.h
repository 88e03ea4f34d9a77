#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/BadgeOverlay.h"
#include "engine/OfficeApp.h"
#include "engine/Session.h"
#include "engine/UsageCounting.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/EventTap.h"
#include "platform/Executor.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

namespace velmora {

// The key that a key event gives to a sequence: its characters ignoring modifiers, upper-cased,
// when that is one character and a Unicode letter or number, or "=".
std::optional<std::string> sequenceKey(const InputEvent& event);

// What the controller needs besides the session's services.
struct ControllerServices {
  EventTaps& eventTaps;
  Workspace& workspace;
  // For the tap's quick checks of where the keyboard is.
  Accessibility& accessibility;
  const UserDefaults& defaults;
  Clock& clock;
  // The main run loop: everything of the controller but the session runs there.
  Executor& mainQueue;
  // The serial session queue: every call into the session.
  Executor& sessionQueue;
  BadgeOverlay& overlay;
  UsageCounting& usage;
};

// The engine's face to the keyboard and to the shell: an event tap that turns Option taps,
// Option with a key, Escape and Control+U into sequences of the session, and callbacks that tell
// the shell what happened. Main thread only, except the session, which lives on its queue; the
// session queue must have run out before the controller goes.
class Controller {
 public:
  Controller(ControllerServices services, SessionServices sessionServices,
             const ProcessInfo& process);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Installs the event tap; false when the system refuses (no Accessibility permission). Only
  // while not listening.
  bool startListening();
  // Ends a running sequence without closing its menus and removes the tap for good.
  void stopListening();

  // The letters switch; not stored, so every run starts with it on.
  bool isOn = true;
  // An Option tap started nothing; the text says why. Each text is given once per run.
  std::function<void(const std::string&)> onNothingStarted = [](const std::string&) {};
  std::function<void()> onSequenceStarted = [] {};
  // A sequence completed in that application.
  std::function<void(OfficeApp)> onSequenceRan = [](OfficeApp) {};

  bool isActive() const { return isActive_; }
  bool isListening() const { return eventTap_ != nullptr; }
  // Only on the session queue.
  Session& session() { return session_; }

 private:
  struct FrontOffice {
    RunningApplication application;
    OfficeApp office;
  };

  TapAnswer shouldSwallow(InputEvent& event);
  void modifiersChanged(EventFlags flags);
  TapAnswer keyDown(InputEvent& event);
  void optionTapped();
  bool optionHeld(const InputEvent& event);
  void giveCommandForControl(InputEvent& event);
  TapAnswer keyPressed(const InputEvent& event);
  void queueKey(const InputEvent& event, std::function<void()> use);
  bool isBehindQueuedKeys() const;
  TapAnswer passInOrder(const InputEvent& event);
  void handBackAfterEscape();
  void start(const RunningApplication& application, OfficeApp office);
  void stop(bool closingMenus);
  std::string whyNothingStarts() const;
  std::optional<FrontOffice> frontmostOffice() const;
  bool keyboardIsInText(ProcessId pid);
  void applicationActivated();
  void badgesChanged(const std::vector<Hint>& hints, const std::string& typed);

  ControllerServices services_;
  Session session_;
  std::set<std::string> reasonsGiven_;
  std::unique_ptr<EventTap> eventTap_;
  bool isActive_ = false;
  bool optionIsDownAlone_ = false;
  // Keys handed to the session queue that it has not yet taken or passed on, and the process
  // they go to: a key typed meanwhile waits behind them, so that the application gets them all
  // in the order typed.
  int keysQueued_ = 0;
  ProcessId sequencePid_ = 0;
  WorkspaceObservation activation_ = 0;
};

}  // namespace velmora
