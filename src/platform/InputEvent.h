#pragma once

#include <cstdint>
#include <string>

namespace velmora {

using KeyCode = std::uint16_t;

// The kinds of input event the program looks at, numbered as the system numbers them. The last
// two are not input: the system sends them to an event tap that it has switched off.
enum class EventType : std::uint32_t {
  leftMouseDown = 1,
  rightMouseDown = 3,
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  otherMouseDown = 25,
  tapSwitchedOffByTimeout = 0xFFFFFFFE,
  tapSwitchedOffByUserInput = 0xFFFFFFFF,
};

// The flag word of an event. Only the four modifier bits below mean anything to the program; the
// system also sets others (Caps Lock, the function key, which side's key is down...).
using EventFlags = std::uint64_t;

namespace modifier {
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;
inline constexpr EventFlags command = 0x100000;
// The four together.
inline constexpr EventFlags all = shift | control | option | command;
}  // namespace modifier

// The set of event types an event tap wants, one bit per type.
using EventMask = std::uint64_t;

constexpr EventMask maskOf(EventType type) {
  return EventMask{1} << static_cast<std::uint32_t>(type);
}

// One input event as the program sees it. Key codes are the keyboard's virtual key codes;
// `characters` is what a key gives ignoring the modifiers, except that Shift still applies ("!"
// for Shift and the "1" key, "u" for Control+U). Both are empty for other events.
struct InputEvent {
  EventType type = EventType::keyDown;
  EventFlags flags = 0;
  KeyCode keyCode = 0;
  std::string characters;

  bool operator==(const InputEvent&) const = default;
};

}  // namespace velmora
