#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Session.h"
#include "support/EventLog.h"

namespace velmora::testing {

// An Accessibility service with no applications: every element is null and every read fails.
class NoAccessibility final : public Accessibility {
 public:
  Element applicationElement(ProcessId, std::chrono::duration<double>) override { return {}; }
  bool isProcessTrusted(bool) override { return true; }
};

class LoggingKeys final : public KeyPosting {
 public:
  explicit LoggingKeys(EventLog& log) : log_(log) {}
  bool postKey(ProcessId pid, KeyCode key, bool down) override {
    log_.add("key " + std::to_string(key) + (down ? " down" : " up") + " to " +
             std::to_string(pid));
    return true;
  }
  bool postEvent(ProcessId pid, const InputEvent& event) override {
    log_.add("pass on " + desktop::describe(event) + " to " + std::to_string(pid));
    return true;
  }

 private:
  EventLog& log_;
};

class LoggingBeep final : public SystemBeep {
 public:
  explicit LoggingBeep(EventLog& log) : log_(log) {}
  void beep() override { log_.add("beep"); }

 private:
  EventLog& log_;
};

// A session wired to fakes that write everything it reports into one log.
struct SessionHarness {
  explicit SessionHarness(ProcessInfo process = {}, Accessibility* accessibility = nullptr,
                          KeyPosting* keyPosting = nullptr);
  // The localised names read by the session belong to the run: the next test starts afresh.
  ~SessionHarness();
  SessionHarness(const SessionHarness&) = delete;
  SessionHarness& operator=(const SessionHarness&) = delete;

  EventLog log;
  NoAccessibility noAccessibility;
  LoggingKeys keys{log};
  LoggingBeep beep{log};
  desktop::ManualClock clock;
  desktop::InlineExecutor globalQueue;
  desktop::InlineExecutor mainQueue;
  desktop::SimulatedWorkspace workspace{mainQueue};
  desktop::FileLocalizations localizations;
  std::unique_ptr<Session> session;
};

// Builders for hand-made levels. Each action logs "run KEYS" and gives what `next` makes.
Hint hintAt(
    EventLog& log, std::string keys, double x, double y,
    std::function<std::optional<Level>()> next = [] { return std::nullopt; },
    bool opensGroup = false);
Level levelOf(EventLog& log, std::string name, std::vector<Hint> hints,
              std::vector<std::string> unseen = {}, bool isDialog = false);

}  // namespace velmora::testing
