/*
 * Runs one key sequence in an Office application. start reads the window once into a Glance and
 * builds the first level: a dialog's level when one is in front, otherwise tab hints, then Excel's
 * menu bar, then the toolbar. show keeps the levels as a stack, and type/enter match each
 * character against the top level's hints, running the hint whose keys match in full. Letters that
 * match no hint can fold open a group, or are kept in missed_ while they still begin an unseen
 * key. report turns the top level's hints into badges through shown, and back and cancel unwind
 * the stack, closing what levels opened.
 */
#include "engine/Session.h"

#include <algorithm>
#include <chrono>

#include "engine/Accessibility.h"
#include "engine/ExcelNames.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Passed to every applicationElement lookup the session makes.
constexpr std::chrono::duration<double> sessionTimeout = 2.0s;
constexpr KeyCode escapeKey = 53;
constexpr int escapesForMenuLeftOpen = 3;
constexpr int checksPerEscape = 10;
constexpr auto menuCheckPause = 50ms;

bool beginsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Splits UTF-8 text into its characters (whole scalars), so that each is entered on its own.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, e.g. "é" starts with 0xC3, which is under 0xE0, so two bytes
    // are taken. A character cut short at the end is taken as far as the text goes, and the loop
    // then stops.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

// Needs at least one hint, since it starts from the first hint's keys and shortens them against
// each of the others, e.g. "AB" and "AC" give "A".
std::string commonPrefix(const std::vector<const Hint*>& hints) {
  std::string prefix = hints.front()->keys;
  for (const Hint* hint : hints) {
    const auto mismatch =
        std::mismatch(prefix.begin(), prefix.end(), hint->keys.begin(), hint->keys.end());
    prefix.erase(mismatch.first, prefix.end());
  }
  // Keep whole characters: a cut inside a multi-byte character would not be a common letter.
  while (!prefix.empty() && (static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80) {
    prefix.pop_back();
  }
  if (!prefix.empty() && static_cast<unsigned char>(prefix.back()) >= 0xC0) {
    prefix.pop_back();
  }
  return prefix;
}

}  // namespace

// Read once, at construction, into showDisabledControls.
bool lettersOnDisabledControls(const std::map<std::string, std::string>& environment,
                               const std::vector<std::string>& arguments) {
  if (auto found = environment.find("VELMORA_LETTERS_ON_DISABLED");
      found != environment.end() && found->second == "1") {
    return true;
  }
  return std::find(arguments.begin(), arguments.end(), "--letters-on-disabled") != arguments.end();
}

Session::Session(SessionServices services, const ProcessInfo& process)
    : showDisabledControls(lettersOnDisabledControls(process.environment, process.arguments)),
      services_(services) {}

Ribbon Session::ribbonOf(ProcessId pid) const {
  return Ribbon{services_.accessibility.applicationElement(pid, sessionTimeout)};
}

void Session::start(ProcessId pid, OfficeApp office) {
  const Ribbon ribbon = ribbonOf(pid);
  const auto glance = ribbon.glance();  // the questions below share it, so nothing is read twice
  // The same process with the keyboard still in a menu means the previous sequence left that menu
  // open, so this press closes it and starts no new sequence.
  if (pid == pid_ && ribbon.keyboardIsInMenu(glance)) {
    closeMenuLeftOpen(ribbon);
    return;
  }
  auto focus = ribbon.documentFocus(glance);
  // An empty read in the same process keeps the focus saved earlier, so returnKeyboard still has
  // somewhere to send the keyboard.
  if (!focus.empty() || pid != pid_) {
    documentFocus_ = std::move(focus);
  }
  leftOpenIn.reset();
  pid_ = pid;
  office_ = office;
  readNames(pid, office);
  levels_.clear();
  isUnfinished_ = true;
  // levels_ was cleared above, so this level becomes the only one on the stack.
  show(firstLevelForTesting ? firstLevelForTesting(ribbon) : firstLevel(ribbon, glance));
}

Level Session::firstLevel(const Ribbon& ribbon, const Ribbon::Glance& glance) {
  std::vector<Hint> menuBar;
  // The menu bar is read before the dialog check but appended after the tabs, so tab letters come
  // first in the level.
  if (office_ == OfficeApp::excel) {
    menuBar = menuHints(ribbon, glance);
  }
  if (auto dialog = dialogLevel(ribbon, glance)) {
    return std::move(*dialog);
  }
  Level level{tabHints(ribbon, ribbon.tabButtons(glance)), {}, false, [] {}};
  std::move(menuBar.begin(), menuBar.end(), std::back_inserter(level.hints));
  auto toolbar = toolbarHints(ribbon, ribbon.toolbarButtonsRead(glance));
  std::move(toolbar.begin(), toolbar.end(), std::back_inserter(level.hints));
  return level;
}

// The previous sequence left a menu open and the keyboard is still in it: close it, give the
// keyboard back and show nothing. The checks are always made; only a check that still finds the
// menu waits.
void Session::closeMenuLeftOpen(const Ribbon& ribbon) {
  // Up to three Escapes. Each one is followed by ten checks that sleep 50 ms only while the menu
  // still holds the keyboard, so the most sleeping is 3 × 10 × 50 ms = 1.5 s.
  for (int escape = 0; escape < escapesForMenuLeftOpen; ++escape) {
    if (!ribbon.keyboardIsInMenu()) {
      continue;
    }
    postEscape();
    for (int check = 0; check < checksPerEscape; ++check) {
      if (ribbon.keyboardIsInMenu()) {
        services_.clock.sleep(menuCheckPause);
      }
    }
  }
  leftOpenIn.reset();
  returnKeyboard(ribbon);
  showsLetters_ = false;
  onChange({}, "");
}

void Session::postEscape() {
  if (services_.keys.postKey(pid_, escapeKey, true)) {
    services_.keys.postKey(pid_, escapeKey, false);
  }
}

void Session::type(const std::string& text) {
  std::string keys = text;
  // A chord replaces the whole text only on the first, non-dialog level before any letter is
  // typed; elsewhere the text is entered as it is.
  if (levels_.size() == 1 && !levels_.front().isDialog && typed_.empty()) {
    if (auto chord = chords().find(text); chord != chords().end()) {
      keys = chord->second;
    }
  }
  for (const std::string& character : characters(keys)) {
    enter(character);
  }
}

void Session::enter(const std::string& character) {
  if (levels_.empty()) {
    return;  // the sequence has ended; a late key is dropped
  }
  // Once letters have missed, new characters extend missed_ instead of typed_, and no hint is
  // matched, so the text goes straight to the group check.
  const std::string text = (missed_.empty() ? typed_ : missed_) + character;
  std::vector<const Hint*> matching;
  if (missed_.empty()) {
    for (const Hint& hint : levels_.back().hints) {
      if (beginsWith(hint.keys, text)) {
        matching.push_back(&hint);
      }
    }
  }
  if (!matching.empty()) {
    typed_ = text;
    for (const Hint* hint : matching) {
      if (hint->keys == typed_) {
        auto run = hint->activate;  // the level holding the hint may go away while it runs
        std::optional<Level> next = run();
        // No next level, or a dialog level, ends the sequence; any other level is pushed and the
        // sequence goes on.
        if (!next || next->isDialog) {
          isUnfinished_ = false;
          onComplete(office_);
        }
        show(std::move(next));
        return;
      }
    }
    // A partial match only redraws the badges with the longer typed_.
    report(levels_.back().hints);
    return;
  }

  auto groups = groupsFolding(text);
  // Two or more groups could hold the text, so nothing is opened and the text waits in missed_ for
  // more letters.
  if (groups.size() >= 2) {
    missed_ = text;
    return;
  }
  if (groups.size() == 1) {
    // A single group is opened and the whole text is replayed on its level; if it opens nothing,
    // the code falls through to the beep.
    if (auto groupLevel = groups.front().activate()) {
      show(std::move(groupLevel));
      for (const std::string& replayed : characters(text)) {
        enter(replayed);
      }
      return;
    }
  }
  const Level& level = levels_.back();
  if (level.hints.empty()) {
    return;
  }
  // A level with no hints stays silent. Otherwise missed_ is kept only while the text is a proper
  // beginning of some unseen key, e.g. "F" against unseen "FX" but not "FX" itself.
  services_.beep.beep();
  const bool beginsUnseen =
      std::any_of(level.unseen.begin(), level.unseen.end(),
                  [&](const std::string& keys) { return beginsWith(keys, text) && keys != text; });
  missed_ = beginsUnseen ? text : std::string{};
}

// Runs only when some unseen key begins with the text. Each group hint is opened and closed again
// at once to look inside; a group holding an exact match is returned alone.
std::vector<Hint> Session::groupsFolding(const std::string& text) {
  if (levels_.empty()) {
    return {};
  }
  const Level& level = levels_.back();
  const bool inUnseen =
      std::any_of(level.unseen.begin(), level.unseen.end(),
                  [&](const std::string& keys) { return beginsWith(keys, text); });
  if (!inUnseen) {
    return {};
  }
  std::vector<Hint> found;
  const auto groupHints = level.hints;  // opening a group must not disturb the walk
  for (const Hint& hint : groupHints) {
    if (!hint.opensGroup) {
      continue;
    }
    auto opened = hint.activate();
    if (!opened) {
      continue;
    }
    if (opened->close) {
      opened->close();
    }
    const auto& inside = opened->hints;
    if (std::any_of(inside.begin(), inside.end(), [&](const Hint& h) { return h.keys == text; })) {
      return {hint};
    }
    if (std::any_of(inside.begin(), inside.end(),
                    [&](const Hint& h) { return beginsWith(h.keys, text); })) {
      found.push_back(hint);
    }
  }
  return found;
}

void Session::show(std::optional<Level> level) {
  // No level ends the sequence; a dialog level replaces the whole stack; any other level is pushed
  // on top.
  if (!level) {
    levels_.clear();
  } else if (level->isDialog) {
    levels_.clear();
    levels_.push_back(std::move(*level));
  } else {
    levels_.push_back(std::move(*level));
  }
  typed_.clear();
  missed_.clear();
  report(level && !levels_.empty() ? levels_.back().hints : std::vector<Hint>{});
}

void Session::report(const std::vector<Hint>& hints) {
  auto badges = shown(hints);
  // takesKeys() reads this, so a level without badges stops taking keys.
  showsLetters_ = !badges.empty();
  onChange(badges, typed_);
}

void Session::passOn(const InputEvent& event) {
  services_.keys.postEvent(pid_, event);
}

// Hints are grouped by identical frame origin, and each group gives one badge. Within a group,
// only hints that begin with typed_ are kept, falling back to all of them, e.g. "AB" and "AC" at
// one place show "A", or "AB" once "AB" is typed.
std::vector<Hint> Session::shown(const std::vector<Hint>& hints) const {
  std::vector<Hint> badges;
  std::vector<bool> handled(hints.size(), false);
  for (std::size_t i = 0; i < hints.size(); ++i) {
    if (handled[i]) {
      continue;
    }
    const Point place = hints[i].frame.origin;
    std::vector<const Hint*> here;
    for (std::size_t j = i; j < hints.size(); ++j) {
      if (!handled[j] && hints[j].frame.origin == place) {
        handled[j] = true;
        here.push_back(&hints[j]);
      }
    }
    std::vector<const Hint*> kept;
    std::copy_if(here.begin(), here.end(), std::back_inserter(kept),
                 [&](const Hint* hint) { return beginsWith(hint->keys, typed_); });
    if (kept.empty()) {
      kept = here;
    }
    std::string label = commonPrefix(kept);
    if (!label.empty()) {
      badges.push_back(
          Hint{std::move(label), hints[i].frame, false, [] { return std::optional<Level>{}; }});
    }
  }
  return badges;
}

void Session::back() {
  // With letters typed, back only clears them; with none, it pops the top level and runs its
  // close.
  if (typed_.empty() && !levels_.empty()) {
    Level popped = std::move(levels_.back());
    levels_.pop_back();
    if (popped.close) {
      popped.close();
    }
  }
  typed_.clear();
  missed_.clear();
  report(levels_.empty() ? std::vector<Hint>{} : levels_.back().hints);
}

void Session::cancel(bool closingMenus) {
  if (closingMenus) {
    // Menu levels are closed from the top down. Dialog levels are skipped.
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
      if (!level->isDialog && level->close) {
        level->close();
      }
    }
  } else {
    // The menus stay open, and the ribbon is kept for the hand-back after Escape.
    leftOpenIn = ribbonOf(pid_);
  }
  levels_.clear();
  showsLetters_ = false;
  // onAbandoned fires only for a sequence that has not completed.
  if (isUnfinished_) {
    onAbandoned();
  }
  isUnfinished_ = false;
}

}  // namespace velmora

namespace velmora {

void Session::readNames(ProcessId pid, OfficeApp office) {
  const Element application = services_.accessibility.applicationElement(pid, sessionTimeout);
  // Built once and shared by every later call. Excel gets no wanted set.
  static const std::set<std::string> wordNames = names(ribbonTabs(OfficeApp::word));
  static const std::set<std::string> powerPointNames = names(ribbonTabs(OfficeApp::powerPoint));
  const std::set<std::string>* wanted = office == OfficeApp::word         ? &wordNames
                                        : office == OfficeApp::powerPoint ? &powerPointNames
                                                                          : nullptr;
  ExcelNames::read(pid, application, wanted, appName(office),
                   {services_.workspace, services_.localizations});
}

}  // namespace velmora
