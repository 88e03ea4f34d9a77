/*
 * Watches key, modifier and mouse-down events through a session-level event tap and, for each
 * event, answers whether to swallow it or pass it on. Tapping Option alone, or pressing Option
 * with a letter, starts a sequence in the frontmost Office application. While the sequence runs,
 * keys are posted in order to the session queue, and keysQueued_ makes later ordinary keys wait
 * behind them. isActive_ is set by start and cleared by stop before the session hears of either.
 * Session callbacks and usage records are posted to the main queue, where the overlay is updated.
 */
#include "engine/Controller.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <chrono>

#include "engine/ControlKeys.h"
#include "engine/Ribbon.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr KeyCode escapeKey = 53;
// The tap's checks must not hold up the keyboard for long; the session queue waits 2 s instead.
constexpr std::chrono::duration<double> quickCheckTimeout = 0.2s;
// handBackAfterEscape waits at most ten pauses of 50 ms, about half a second in all, for an open
// menu to close.
constexpr int menuChecksAfterEscape = 10;
constexpr auto menuCheckPause = 50ms;

constexpr EventMask tappedEvents = maskOf(EventType::keyDown) | maskOf(EventType::flagsChanged) |
                                   maskOf(EventType::leftMouseDown) |
                                   maskOf(EventType::rightMouseDown);

// These strings double as keys in reasonsGiven_, so each reason is reported only once.
const std::string lettersSwitchedOff = "Letters on the ribbon are switched off";
const std::string worksOnlyInOffice = "⌥ works in Excel, Word and PowerPoint";

// The general-category masks cover every letter and number category, so '²' counts as a number and
// 'é' counts as a letter.
bool isNumber(UChar32 c) {
  return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}
bool isLetter(UChar32 c) {
  return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}

// One user-perceived character: a single code point, or several that make one grapheme cluster.
bool isOneCharacter(const icu::UnicodeString& text) {
  // Empty text is not a character, and a single code point always is. Longer text is one character
  // only when the first grapheme boundary after the start is the end: 'e' followed by a combining
  // accent passes, "SS" does not. If the break iterator cannot be created, the answer is no.
  const int32_t points = text.countChar32();
  if (points <= 1) {
    return points == 1;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    return false;
  }
  clusters->setText(text);
  clusters->first();
  return clusters->next() == text.length();
}

// Lets Option with a digit reach the application instead of starting a sequence.
bool startsWithNumber(const std::string& key) {
  return isNumber(icu::UnicodeString::fromUTF8(key).char32At(0));
}

}  // namespace

// ASCII takes a fast path: lowercase letters are uppercased, capitals, digits and '=' are kept,
// and anything else gives nothing. Other input is uppercased with the root locale and must be one
// grapheme whose first code point is a letter, a number or '='. So "é" gives "É", but "ß"
// uppercases to "SS", which is two graphemes and gives nothing. Empty input also gives nothing.
std::optional<std::string> sequenceKey(const InputEvent& event) {
  const std::string& characters = event.characters;
  if (characters.size() == 1 && static_cast<unsigned char>(characters[0]) < 0x80) {
    const char c = characters[0];  // the common case, without ICU
    if (c >= 'a' && c <= 'z') {
      return std::string(1, static_cast<char>(c - 'a' + 'A'));
    }
    const bool isKey = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=';
    return isKey ? std::optional<std::string>(characters) : std::nullopt;
  }
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(characters);
  text.toUpper(icu::Locale::getRoot());
  if (!isOneCharacter(text)) {
    return std::nullopt;
  }
  const UChar32 first = text.char32At(0);
  if (!isLetter(first) && !isNumber(first) && first != '=') {
    return std::nullopt;
  }
  std::string key;
  text.toUTF8String(key);
  return key;
}

Controller::Controller(ControllerServices services, SessionServices sessionServices,
                       const ProcessInfo& process)
    : services_(services), session_(sessionServices, process) {
  // The hints and typed letters are copied into the posted task, because the session may change
  // them before the main queue runs it.
  session_.onChange = [this](const std::vector<Hint>& hints, const std::string& typed) {
    services_.mainQueue.post([this, hints, typed] { badgesChanged(hints, typed); });
  };
  session_.onComplete = [this](OfficeApp office) {
    services_.mainQueue.post([this, office] {
      services_.usage.usedSequence(office, services_.clock.now());
      onSequenceRan(office);
    });
  };
  session_.onAbandoned = [this] {
    services_.mainQueue.post([this] { services_.usage.abandonedSequence(services_.clock.now()); });
  };
  activation_ = services_.workspace.observeActivations(
      [this](const RunningApplication&) { applicationActivated(); });
}

// The activation observation is removed and the tap is invalidated, so neither calls back into
// this object afterwards.
Controller::~Controller() {
  services_.workspace.removeObservation(activation_);
  if (eventTap_) {
    eventTap_->invalidate();
  }
}

void Controller::badgesChanged(const std::vector<Hint>& hints, const std::string& typed) {
  if (!isActive_) {
    return;  // the sequence was stopped here before the session heard of it
  }
  // No hints left means no control matches the typed letters, so the sequence ends without closing
  // menus.
  if (hints.empty()) {
    stop(false);
  } else {
    services_.overlay.show(hints, typed);
  }
}

// Any activation ends a running sequence. Only when letters are on and the new front application
// is an Office one does the session read its names on the session queue.
void Controller::applicationActivated() {
  if (isActive_) {
    stop(false);
  }
  if (!isOn) {
    return;
  }
  const auto front = services_.workspace.frontmostApplication();
  if (!front) {
    return;
  }
  if (const auto office = recognizing(front->bundleIdentifier)) {
    services_.sessionQueue.post(
        [this, pid = front->pid, app = *office] { session_.readNames(pid, app); });
  }
}

bool Controller::startListening() {
  eventTap_ = services_.eventTaps.tapSessionHead(
      tappedEvents, [this](InputEvent& event) { return shouldSwallow(event); });
  return eventTap_ != nullptr;
}

void Controller::stopListening() {
  stop(false);
  if (eventTap_) {
    eventTap_->invalidate();
  }
  eventTap_.reset();
}

TapAnswer Controller::shouldSwallow(InputEvent& event) {
  switch (event.type) {
    // A tap that the system switched off is switched back on, and the event is passed.
    case EventType::tapSwitchedOffByTimeout:
    case EventType::tapSwitchedOffByUserInput:
      if (eventTap_) {
        eventTap_->switchOn();
      }
      return TapAnswer::pass;
    case EventType::flagsChanged:
      modifiersChanged(event.flags);
      return TapAnswer::pass;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
      // A click while Option is held must not count as an Option tap.
      optionIsDownAlone_ = false;
      if (isActive_) {
        stop(false);
      }
      return TapAnswer::pass;
    case EventType::keyDown:
      return keyDown(event);
    default:
      return TapAnswer::pass;
  }
}

// A tap is the release of the last modifier while Option was the only one down, however long it
// was held.
void Controller::modifiersChanged(EventFlags flags) {
  // Any modifier still down only records whether Option is the sole one. Pressing Option, then
  // Shift, then releasing Shift leaves Option alone again, so releasing Option afterwards still
  // counts as a tap.
  const EventFlags held = flags & modifier::all;
  if (held != 0) {
    optionIsDownAlone_ = held == modifier::option;
    return;
  }
  const bool wasTap = optionIsDownAlone_;
  optionIsDownAlone_ = false;
  if (wasTap) {
    optionTapped();
  }
}

TapAnswer Controller::keyDown(InputEvent& event) {
  // Option combined with a key is never a tap.
  optionIsDownAlone_ = false;
  // The Control-to-Command change comes first, so the changed flags travel with the event whether
  // it is later swallowed or passed.
  giveCommandForControl(event);
  if (isActive_) {
    return keyPressed(event);
  }
  if (optionHeld(event)) {
    return TapAnswer::swallow;
  }
  const TapAnswer answer = passInOrder(event);
  // The Escape still reaches the application, which closes its menu. The session then decides
  // whether to return the keyboard to the document.
  if (event.keyCode == escapeKey && frontmostOffice()) {
    services_.sessionQueue.post([this] { handBackAfterEscape(); });
  }
  return answer;
}

// A key that is not the sequence's goes to the application; while keys typed before it still wait
// on the session queue, it waits behind them.
TapAnswer Controller::passInOrder(const InputEvent& event) {
  if (!isBehindQueuedKeys()) {
    return TapAnswer::pass;
  }
  queueKey(event, nullptr);
  return TapAnswer::swallow;
}

bool Controller::isBehindQueuedKeys() const {
  if (keysQueued_ == 0) {
    return false;
  }
  const auto front = frontmostOffice();
  // Waiting only matters in the sequence's own process; keys for another application pass at once.
  return front && front->application.pid == sequencePid_;
}

// The session uses the key while its sequence takes keys; a key that arrives after the sequence
// completed or was cancelled goes on to the application as it came.
void Controller::queueKey(const InputEvent& event, std::function<void()> use) {
  // Raised here and lowered by a task the session queue posts to the main queue once the key is
  // handled, so the count covers keys not yet handled.
  ++keysQueued_;
  services_.sessionQueue.post([this, event, use = std::move(use)] {
    // A null use means the key was never the sequence's; it is passed on as it came.
    if (use && session_.takesKeys()) {
      use();
    } else {
      session_.passOn(event);
    }
    services_.mainQueue.post([this] { --keysQueued_; });
  });
}

void Controller::giveCommandForControl(InputEvent& event) {
  // Applies only when exactly Control is held, the key is in the withCommand list, Excel is
  // frontmost and the keyboard is not in text. For example, Control+U becomes Command+U.
  if (!ControlKeys::areAsOnWindows(services_.defaults) ||
      (event.flags & modifier::all) != modifier::control) {
    return;
  }
  const auto key = sequenceKey(event);
  if (!key || !ControlKeys::handsOnAsCommand(*key)) {
    return;
  }
  const auto front = frontmostOffice();
  if (!front || front->office != OfficeApp::excel || keyboardIsInText(front->application.pid)) {
    return;
  }
  // Clears both Control and Command, then sets Command, so the other modifier bits stay as they
  // were.
  event.flags = (event.flags & ~(modifier::control | modifier::command)) | modifier::command;
  services_.mainQueue.post([this] { services_.usage.usedControlKey(services_.clock.now()); });
}

bool Controller::optionHeld(const InputEvent& event) {
  if ((event.flags & modifier::all) != modifier::option) {
    return false;
  }
  const auto key = sequenceKey(event);
  if (!key || startsWithNumber(*key)) {
    return false;
  }
  const auto front = frontmostOffice();
  // The check asks the application with a 0.2 s limit, so a slow application cannot stall the tap
  // for long.
  if (!front || keyboardIsInText(front->application.pid)) {
    return false;
  }
  start(front->application, front->office);
  // The key is posted after the start task, so the session starts before it types the key.
  services_.sessionQueue.post([this, key = *key] { session_.type(key); });
  return true;
}

TapAnswer Controller::keyPressed(const InputEvent& event) {
  // Escape steps back within the sequence and never reaches the application while the sequence
  // runs.
  if (event.keyCode == escapeKey) {
    queueKey(event, [this] { session_.back(); });
    return TapAnswer::swallow;
  }
  // A Control or Command combination ends the sequence and goes on to the application, behind any
  // keys still queued.
  if ((event.flags & (modifier::control | modifier::command)) != 0) {
    stop(false);
    return passInOrder(event);
  }
  const auto key = sequenceKey(event);
  if (!key) {
    stop(false);
    return passInOrder(event);
  }
  queueKey(event, [this, key = *key] { session_.type(key); });
  return TapAnswer::swallow;
}

// On the session queue. The Escape itself went on to the application, which closes its menu;
// once the menu is gone, and no dialog took its place, the keyboard goes back to the document.
void Controller::handBackAfterEscape() {
  if (!session_.leftOpenIn) {
    return;
  }
  const Ribbon ribbon = *session_.leftOpenIn;
  // The loop does not stop early once the menu closes; it simply stops pausing.
  for (int check = 0; check < menuChecksAfterEscape; ++check) {
    if (ribbon.hasOpenMenu()) {
      services_.clock.sleep(menuCheckPause);
    }
  }
  // A menu still open, or a dialog, keeps leftOpenIn set, so a later Escape tries again.
  if (ribbon.hasOpenMenu() || ribbon.dialog()) {
    return;  // kept for the next Escape
  }
  session_.leftOpenIn.reset();
  session_.returnKeyboard(ribbon);
}

void Controller::optionTapped() {
  if (officeIsFrontmost(services_.workspace)) {
    services_.mainQueue.post([this] { services_.usage.tappedOption(true, services_.clock.now()); });
  }
  if (isActive_) {
    // A second tap during a sequence ends it and also closes any menus it opened.
    stop(true);
    return;
  }
  if (const auto front = frontmostOffice()) {
    start(front->application, front->office);
    return;
  }
  const std::string reason = whyNothingStarts();
  // insert returns false for a reason already given, so each message reaches onNothingStarted at
  // most once.
  if (reasonsGiven_.insert(reason).second) {
    onNothingStarted(reason);
  }
}

std::string Controller::whyNothingStarts() const {
  return isOn ? worksOnlyInOffice : lettersSwitchedOff;
}

std::optional<Controller::FrontOffice> Controller::frontmostOffice() const {
  // When letters are off, no application counts as Office, so neither Option taps nor key presses
  // can start a sequence.
  if (!isOn) {
    return std::nullopt;
  }
  auto front = services_.workspace.frontmostApplication();
  if (!front) {
    return std::nullopt;
  }
  const auto office = recognizing(front->bundleIdentifier);
  if (!office) {
    return std::nullopt;
  }
  return FrontOffice{std::move(*front), *office};
}

bool Controller::keyboardIsInText(ProcessId pid) {
  return Ribbon{services_.accessibility.applicationElement(pid, quickCheckTimeout)}
      .keyboardIsInText();
}

void Controller::start(const RunningApplication& application, OfficeApp office) {
  // isActive_ and sequencePid_ are set at once on this path, so the next key is routed to
  // keyPressed even before the session has started.
  isActive_ = true;
  sequencePid_ = application.pid;
  onSequenceStarted();
  services_.sessionQueue.post(
      [this, pid = application.pid, office] { session_.start(pid, office); });
}

void Controller::stop(bool closingMenus) {
  if (!isActive_) {
    return;
  }
  // isActive_ is cleared before the cancel reaches the session, which is why badgesChanged ignores
  // late updates.
  isActive_ = false;
  services_.overlay.hide();
  services_.sessionQueue.post([this, closingMenus] { session_.cancel(closingMenus); });
}

}  // namespace velmora
