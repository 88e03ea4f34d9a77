/*
 * Turns the simulated user's key presses, typing and clicks into input events, runs each through
 * the tap chain and records it against the frontmost application. Held modifiers live in a set,
 * and every event carries flags built from that set plus the non-coalesced bit; a press or release
 * that changes the set sends a flagsChanged event. Each tap is shared between the list and the
 * Handle given to the caller: the handle marks the tap removed or switches it back on, and deliver
 * prunes removed taps before each event. passThroughTaps lets each matching tap that is on rewrite
 * or swallow the event, and times every callback on the clock.
 */
#include "desktop/sim/SimulatedInput.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "desktop/sim/UsLayout.h"

namespace velmora::desktop {
namespace {

// The system marks events that it did not merge with others; the program must ignore the bit.
constexpr EventFlags nonCoalesced = 0x100;

// Maps a modifier to its bit in EventFlags; the trailing return is reached only by a value outside
// the enumerators.
EventFlags flagOf(Modifier modifier) {
  switch (modifier) {
    case Modifier::shift:
      return modifier::shift;
    case Modifier::control:
      return modifier::control;
    case Modifier::option:
      return modifier::option;
    case Modifier::command:
      return modifier::command;
  }
  return 0;
}

// The key code sent with the flagsChanged event when this modifier goes down or up; 0 for a value
// outside the enumerators.
KeyCode keyOf(Modifier modifier) {
  switch (modifier) {
    case Modifier::shift:
      return keyCode::shift;
    case Modifier::control:
      return keyCode::control;
    case Modifier::option:
      return keyCode::option;
    case Modifier::command:
      return keyCode::command;
  }
  return 0;
}

// Only a down event exists for each button, so a click makes exactly one event and no release.
EventType typeOf(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return EventType::leftMouseDown;
    case MouseButton::right:
      return EventType::rightMouseDown;
    case MouseButton::other:
      return EventType::otherMouseDown;
  }
  return EventType::leftMouseDown;
}

}  // namespace

// State shared by the input's list and the caller's Handle: mask picks the event types seen, on
// says whether the callback runs now, and removed is final once set.
struct SimulatedInput::Tap {
  EventMask mask;
  TapCallback callback;
  bool on = true;
  bool removed = false;
};

// The caller owns the tap through this handle: destroying it removes the tap, and switchOn cannot
// revive a removed one; the shared_ptr keeps the Tap alive while the list or a dispatch copy still
// holds it.
class SimulatedInput::Handle final : public EventTap {
 public:
  explicit Handle(std::shared_ptr<Tap> tap) : tap_(std::move(tap)) {}
  ~Handle() override { invalidate(); }
  void switchOn() override {
    if (!tap_->removed) {
      tap_->on = true;
    }
  }
  void invalidate() override {
    tap_->removed = true;
    tap_->on = false;
  }

 private:
  std::shared_ptr<Tap> tap_;
};

SimulatedInput::SimulatedInput(const Workspace& workspace, Accessibility& accessibility,
                               const Clock& clock)
    : workspace_(workspace), accessibility_(accessibility), clock_(clock) {}

// Without Accessibility trust no tap is made and null is returned; inserting at the front makes
// the newest tap see events first.
std::unique_ptr<EventTap> SimulatedInput::tapSessionHead(EventMask mask, TapCallback callback) {
  if (!accessibility_.isProcessTrusted(false)) {
    return nullptr;
  }
  auto tap = std::make_shared<Tap>(Tap{mask, std::move(callback)});
  taps_.insert(taps_.begin(), tap);
  return std::make_unique<Handle>(std::move(tap));
}

// Removed taps may sit in the list until the next delivery prunes them, so they are filtered out
// here.
std::size_t SimulatedInput::installedTaps() const {
  return static_cast<std::size_t>(
      std::count_if(taps_.begin(), taps_.end(), [](const auto& tap) { return !tap->removed; }));
}

EventFlags SimulatedInput::currentModifierFlags() const {
  EventFlags flags = 0;
  for (Modifier modifier : held_) {
    flags |= flagOf(modifier);
  }
  return flags;
}

// E.g. with shift and command held this is modifier::shift | modifier::command | 0x100;
// currentModifierFlags leaves the 0x100 bit out.
EventFlags SimulatedInput::eventFlags() const {
  return currentModifierFlags() | nonCoalesced;
}

// An event type never delivered reads as the largest double; otherwise the answer is the elapsed
// time on the clock, in seconds.
double SimulatedInput::secondsSinceLastEvent(EventType type) const {
  const auto found = lastEvent_.find(type);
  if (found == lastEvent_.end()) {
    return std::numeric_limits<double>::max();
  }
  return std::chrono::duration<double>(clock_.now() - found->second).count();
}

// insert reports whether the modifier was new, so pressing a held modifier again sends nothing;
// release works the same way through erase's count.
void SimulatedInput::press(Modifier modifier) {
  if (held_.insert(modifier).second) {
    changeModifiers(keyOf(modifier));
  }
}

void SimulatedInput::release(Modifier modifier) {
  if (held_.erase(modifier) > 0) {
    changeModifiers(keyOf(modifier));
  }
}

void SimulatedInput::changeModifiers(KeyCode key) {
  deliver(InputEvent{EventType::flagsChanged, eventFlags(), key, {}});
}

// Every character is mapped before any event goes out, so an unmapped one returns false with
// nothing typed. A character needing Shift while Shift is up yields three events: flagsChanged
// down, keyDown, flagsChanged up.
bool SimulatedInput::type(std::string_view text) {
  std::vector<KeyStroke> strokes;
  for (char character : text) {
    const auto stroke = UsLayout::strokeFor(character);
    if (!stroke) {
      return false;
    }
    strokes.push_back(*stroke);
  }
  for (const KeyStroke& stroke : strokes) {
    // When Shift is already held it is neither pressed nor released here, so the held state is
    // left as the caller set it.
    const bool addShift = stroke.shift && !held_.contains(Modifier::shift);
    if (addShift) {
      press(Modifier::shift);
    }
    pressKey(stroke.key);
    if (addShift) {
      release(Modifier::shift);
    }
  }
  return true;
}

// The characters depend only on whether Shift is held; control, option and command change the
// flags but not the characters.
void SimulatedInput::pressKey(KeyCode key) {
  deliver(InputEvent{EventType::keyDown, eventFlags(), key,
                     UsLayout::characters(key, held_.contains(Modifier::shift))});
}

// Mouse events carry key code 0 and no characters.
void SimulatedInput::click(MouseButton button) {
  deliver(InputEvent{typeOf(button), eventFlags(), 0, {}});
}

void SimulatedInput::switchTapsOff(TapOffReason reason) {
  // Iterates over a copy, because a callback told of the switch-off may add or remove taps.
  const auto taps = taps_;
  for (const auto& tap : taps) {
    if (tap->on) {
      switchOff(*tap, reason);
    }
  }
}

// The notice is a fresh event with no flags and no key; whatever the callback answers is ignored.
void SimulatedInput::switchOff(Tap& tap, TapOffReason reason) {
  tap.on = false;
  InputEvent notice{reason == TapOffReason::timeout ? EventType::tapSwitchedOffByTimeout
                                                    : EventType::tapSwitchedOffByUserInput,
                    0,
                    0,
                    {}};
  tap.callback(notice);
}

// The time is stamped before the taps run, so a swallowed event still counts for
// secondsSinceLastEvent. This is the only place removed taps leave the list. With no frontmost
// application the event is dropped after the taps have seen it.
void SimulatedInput::deliver(InputEvent event) {
  lastEvent_[event.type] = clock_.now();
  std::erase_if(taps_, [](const auto& tap) { return tap->removed; });
  if (!passThroughTaps(event)) {
    return;
  }
  const auto front = workspace_.frontmostApplication();
  if (!front) {
    return;
  }
  received_[front->pid].push_back(event);
  if (onDelivered) {
    onDelivered(front->pid, event);
  }
}

// False when a tap swallowed the event.
bool SimulatedInput::passThroughTaps(InputEvent& event) {
  const auto taps = taps_;  // a callback may add or remove taps
  for (const auto& tap : taps) {
    // Taps that are switched off, or whose mask lacks this event's type, are skipped.
    if (!tap->on || (tap->mask & maskOf(event.type)) == 0) {
      continue;
    }
    // The callback edits a copy; the edit is kept only when the callback answers in time and does
    // not swallow the event.
    InputEvent seen = event;
    const auto started = clock_.now();
    const TapAnswer answer = tap->callback(seen);
    // E.g. with the default 1 s limit, a callback that takes 1.5 s on the clock is switched off
    // and hears the notice, and the original event goes on to the next tap; exactly 1 s is not
    // over the limit.
    if (clock_.now() - started > slowCallbackLimit_) {
      switchOff(*tap, TapOffReason::timeout);
      continue;  // the system stopped waiting: the event goes on as it came
    }
    if (answer == TapAnswer::swallow) {
      return false;
    }
    // Later taps see the changes made by earlier ones.
    event = std::move(seen);
  }
  return true;
}

// Returns a copy; a pid that never received anything gives an empty list.
std::vector<InputEvent> SimulatedInput::receivedBy(ProcessId pid) const {
  const auto found = received_.find(pid);
  return found == received_.end() ? std::vector<InputEvent>{} : found->second;
}

// Mouse downs are named by their button alone, without modifiers. Any other event gets the
// modifier prefixes in the fixed order shift, control, option, command, then "esc" for the escape
// key or else the event's characters.
std::string describe(const InputEvent& event) {
  switch (event.type) {
    case EventType::leftMouseDown:
      return "click";
    case EventType::rightMouseDown:
      return "right click";
    case EventType::otherMouseDown:
      return "other click";
    default:
      break;
  }
  std::string out;
  const std::pair<EventFlags, const char*> names[] = {{modifier::shift, "shift+"},
                                                      {modifier::control, "control+"},
                                                      {modifier::option, "option+"},
                                                      {modifier::command, "command+"}};
  for (const auto& [flag, name] : names) {
    if (event.flags & flag) {
      out += name;
    }
  }
  return out + (event.keyCode == keyCode::escape ? std::string("esc") : event.characters);
}

}  // namespace velmora::desktop
