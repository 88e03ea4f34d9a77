/*
 * Wires a Session to test doubles and writes what it reports into the event log as plain lines:
 * badge descriptions, "complete" and "abandoned". hintAt and levelOf build hints and levels whose
 * actions also log "run" and "close" lines, so a test can compare the whole order of events.
 */
#include "support/SessionHarness.h"

#include "engine/ExcelNames.h"

namespace velmora::testing {

SessionHarness::SessionHarness(ProcessInfo process, Accessibility* accessibility,
                               KeyPosting* keyPosting) {
  // Null means the harness's own member stands in.
  Accessibility& ax = accessibility ? *accessibility : noAccessibility;
  KeyPosting& posting = keyPosting ? *keyPosting : keys;
  session = std::make_unique<Session>(
      SessionServices{ax, posting, clock, beep, globalQueue, workspace, localizations}, process);
  // The callbacks hold a pointer to this harness, so it must stay at one address while the session
  // lives.
  session->onChange = [this](const std::vector<Hint>& badges, const std::string& typed) {
    log.add(describeBadges(badges, typed));
  };
  session->onComplete = [this](OfficeApp) { log.add("complete"); };
  session->onAbandoned = [this] { log.add("abandoned"); };
}

SessionHarness::~SessionHarness() {
  ExcelNames::forget();
}

Hint hintAt(EventLog& log, std::string keys, double x, double y,
            std::function<std::optional<Level>()> next, bool opensGroup) {
  // Each hint is a 20 by 20 square at (x, y); its action captures log by reference, so the log
  // must outlive the hint.
  return Hint{keys, Rect{x, y, 20, 20}, opensGroup, [&log, keys, next] {
                log.add("run " + keys);
                return next();
              }};
}

Level levelOf(EventLog& log, std::string name, std::vector<Hint> hints,
              std::vector<std::string> unseen, bool isDialog) {
  // Closing the level logs "close" with its name; the log is captured by reference and must
  // outlive the level.
  return Level{std::move(hints), std::move(unseen), isDialog,
               [&log, name] { log.add("close " + name); }};
}

}  // namespace velmora::testing
