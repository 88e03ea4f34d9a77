#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/EventTap.h"
#include "platform/InputState.h"
#include "platform/Workspace.h"

namespace velmora::desktop {

enum class Modifier { shift, control, option, command };
enum class MouseButton { left, right, other };
enum class TapOffReason { timeout, userInput };

// The keyboard and mouse of the simulated desktop, and the system's event stream behind them. A
// test or a script presses keys and clicks; each event goes first through the installed taps
// (newest first) and then, unless a tap swallowed it, to the frontmost application, which keeps
// what it received. Taps can only be made while this program is trusted for Accessibility. A tap
// callback that takes longer than the limit (on the clock) is switched off, as the system does:
// that event goes on unchanged and the callback hears of the switching off at once.
// Main thread only.
class SimulatedInput final : public EventTaps, public InputState {
 public:
  SimulatedInput(const Workspace& workspace, Accessibility& accessibility, const Clock& clock);

  std::unique_ptr<EventTap> tapSessionHead(EventMask mask, TapCallback callback) override;
  EventFlags currentModifierFlags() const override;
  double secondsSinceLastEvent(EventType type) const override;

  // The user's hands. A modifier already down (or already up) makes no event.
  void press(Modifier modifier);
  void release(Modifier modifier);
  // Types the text on the US layout with the modifiers held now; a character that needs Shift
  // is typed with Shift pressed around it when Shift is not down already. False, and nothing
  // typed, when some character is not on the layout.
  bool type(std::string_view text);
  void pressKey(KeyCode key);
  void click(MouseButton button = MouseButton::left);

  // The system switches every tap that is on off, and tells each.
  void switchTapsOff(TapOffReason reason);
  void setSlowCallbackLimit(std::chrono::nanoseconds limit) { slowCallbackLimit_ = limit; }
  // Taps made and not yet removed, switched on or not.
  std::size_t installedTaps() const;

  // What reached an application, in order (modifier changes included).
  std::vector<InputEvent> receivedBy(ProcessId pid) const;
  // Called with every event that reaches an application, after it is recorded.
  std::function<void(ProcessId, const InputEvent&)> onDelivered;

 private:
  struct Tap;
  class Handle;

  void deliver(InputEvent event);
  bool passThroughTaps(InputEvent& event);
  void switchOff(Tap& tap, TapOffReason reason);
  void changeModifiers(KeyCode key);
  EventFlags eventFlags() const;

  const Workspace& workspace_;
  Accessibility& accessibility_;
  const Clock& clock_;
  std::chrono::nanoseconds slowCallbackLimit_ = std::chrono::seconds(1);
  std::set<Modifier> held_;
  std::vector<std::shared_ptr<Tap>> taps_;
  std::map<EventType, std::chrono::system_clock::time_point> lastEvent_;
  std::map<ProcessId, std::vector<InputEvent>> received_;
};

// "command+u", "shift+!", "esc", "click", "right click": an event as a user would name it, its
// modifiers first.
std::string describe(const InputEvent& event);

}  // namespace velmora::desktop
