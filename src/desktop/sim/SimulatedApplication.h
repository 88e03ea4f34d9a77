#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/sim/AccessibilityCalls.h"
#include "desktop/sim/SimulatedTree.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/InputEvent.h"
#include "platform/KeyPosting.h"
#include "platform/Workspace.h"

namespace velmora::desktop {

class SimulatedElementHandle;

// A simulated Office process: its identity and an Accessibility tree that answers every call the
// way Office does, counts it, and can be made slow or silent. Calls may come from any thread; one
// lock guards the application. Make it with ApplicationFixture.
class SimulatedApplication final : public std::enable_shared_from_this<SimulatedApplication> {
 public:
  static constexpr Seconds defaultTimeout{2.0};
  static constexpr KeyCode escapeKey = 53;

  SimulatedApplication(RunningApplication process, SimulatedTree tree, Clock& clock);
  // The tree is made at the first call that needs it, as a process's windows exist before anyone
  // asks: a run that never reads the application never pays for it.
  SimulatedApplication(RunningApplication process, std::function<SimulatedTree()> makeTree,
                       Clock& clock);
  SimulatedApplication(const SimulatedApplication&) = delete;
  SimulatedApplication& operator=(const SimulatedApplication&) = delete;

  const RunningApplication& process() const { return process_; }

  // Elements, each carrying the messaging time-out that bounds the calls made through it and
  // through the elements read from it.
  Element applicationElement(Seconds timeout = defaultTimeout);
  // The element of that fixture id (its calls fail while it is off screen); null when unknown.
  Element element(std::string_view id, Seconds timeout = defaultTimeout);

  // What a call costs: the wait before every call is answered, taken through the clock.
  void setCallDelay(std::chrono::nanoseconds delay);
  // The same for every call on elements of one role ("AXMenuItem"), on top of the above.
  void setCallDelay(const std::string& role, std::chrono::nanoseconds delay);
  // Whether several attributes of one element can be read in one round trip (the default); off,
  // every attribute takes a round trip of its own, as on a platform without the call.
  void setMultipleReads(bool answered);
  // A call that the application answers later than the caller's time-out fails once the time-out
  // has passed, as on the platform; an action or a setting still takes effect when the
  // application gets to it.
  // An application that does not answer lets every call run into its time-out, then fail.
  void setAnswering(bool answering);
  // It stops answering for a while (on the clock), then answers again.
  void stopAnswering(std::chrono::nanoseconds forHowLong);

  // A click somewhere, or another application coming to the front: Office closes its open
  // menus and popovers (dialogs stay).
  void click();
  void deactivate();

  AccessibilityCalls calls() const;
  // The longest that one call kept its caller waiting since the start or the last resetCalls.
  std::chrono::nanoseconds longestWait() const;
  void resetCalls();
  // Starts a new watch for (element, attribute) pairs read more than once within one step. An
  // action, a set or a key that the application receives, or the clock moving on (the engine
  // waiting between two polls), begins a new step: what is on screen may have changed, so reading
  // it again is no repeat. Meant for a manual clock without a call delay.
  void watchRepeats();
  void stopWatchingRepeats();
  std::vector<RepeatedRead> repeatedReads() const;

  // What the application received, in order: "AXPress #bold", "AXShowMenu AXButton 'Borders'",
  // "AXCancel #popover", "AXFocused #cell", "key 53 down". An element is named "#id" when the
  // fixture gives it an id, else by its role and displayed name.
  std::vector<std::string> events() const;
  void clearEvents();

  // A key event posted to the process; Escape (53) going down closes the innermost menu or dialog.
  void receiveKey(KeyCode key, bool down);
  // A whole key-down event, as the keyboard made it; its characters are typed into the window
  // unless Control or Command is held.
  void receiveKey(const InputEvent& event);
  // What was typed into the window, in order.
  std::string typed() const;

  // Set-up and inspection for tests; none of these is counted or recorded.
  bool open(std::string_view id);
  bool focus(std::string_view id);
  bool isOnScreen(std::string_view id) const;
  std::string focusedElement() const;  // its label; empty without focus
  std::string dump() const;            // what is on screen, in the text form of TreeText
  std::string dump(const Element& element) const;
  // Lets a test look at the whole tree, off-screen elements and behaviours included.
  void inspect(const std::function<void(const SimulatedTree&)>& look) const;

  // The label of a simulated element, as in the events ("#bold"); for any other element a
  // placeholder. Meant for failure messages.
  static std::string label(const Element& element);

 private:
  friend class SimulatedElementHandle;
  struct Cost {
    std::chrono::nanoseconds delay{0};
    bool answering = true;
  };
  // How a call fared against its caller's time-out: answered, given up on while the application
  // was still working on it, or given up on by an application that does not answer at all.
  enum class Answer { inTime, late, never };

  AccessibilityResult<AttributeValue> copyAttribute(SimulatedElement& element,
                                                    std::uint64_t generation,
                                                    std::string_view attribute, Seconds timeout);
  std::optional<std::vector<AccessibilityResult<AttributeValue>>> copyAttributes(
      SimulatedElement& element, std::uint64_t generation,
      std::span<const std::string_view> attributes, Seconds timeout);
  AccessibilityResult<AttributeValue> answer(AccessibilityResult<NodeValue> result,
                                             Seconds timeout);
  std::optional<AccessibilityError> setAttribute(SimulatedElement& element,
                                                 std::uint64_t generation,
                                                 std::string_view attribute,
                                                 const AttributeValue& value, Seconds timeout);
  std::optional<AccessibilityError> perform(SimulatedElement& element, std::uint64_t generation,
                                            std::string_view action, Seconds timeout);

  template <typename Count>
  Cost arrive(const SimulatedElement& element, Count count);
  std::chrono::nanoseconds waitForModalDialog(const SimulatedElement& dialog,
                                              std::chrono::nanoseconds timeLeft,
                                              std::optional<AccessibilityError>& error);
  Answer answers(const Cost& cost, Seconds timeout);
  void noteWait(std::chrono::nanoseconds waited);
  void noteRead(const SimulatedElement& element, std::string_view attribute);
  void beginStep();
  Element handle(SimulatedElement* element, Seconds timeout);

  const RunningApplication process_;
  Clock& clock_;
  mutable std::mutex mutex_;
  // Made at the first look; changes that fall due are applied on every look at it.
  SimulatedTree& tree() const;
  void settle(SimulatedTree tree) const;
  mutable std::once_flag made_;
  mutable std::function<SimulatedTree()> makeTree_;
  mutable std::optional<SimulatedTree> tree_;
  std::chrono::nanoseconds callDelay_{0};
  bool answering_ = true;
  bool readsSeveral_ = true;
  std::optional<std::chrono::system_clock::time_point> silentUntil_;
  std::map<std::string, std::chrono::nanoseconds> roleDelays_;
  AccessibilityCalls calls_;
  std::chrono::nanoseconds longestWait_{0};
  std::set<const SimulatedElement*> reached_;
  bool watchingRepeats_ = false;
  std::optional<std::chrono::system_clock::time_point> stepTime_;
  std::map<std::pair<const SimulatedElement*, std::string>, std::size_t> stepReads_;
  std::map<std::pair<const SimulatedElement*, std::string>, std::size_t> mostReads_;
  std::vector<std::pair<const SimulatedElement*, std::string>> readOrder_;
  std::vector<std::string> events_;
  std::string typed_;
};

}  // namespace velmora::desktop
