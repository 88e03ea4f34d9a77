/*
 * Simulates one application process behind the Accessibility API: handles made by handle() keep
 * the application alive and send every attribute read, set and action back to it, with the element
 * and the generation read when the handle was made. Each call first passes arrive(), which counts
 * it under the lock and prices it from the call delays, then answers(), which sleeps on the clock
 * without the lock until the answer or the time-out. Only then does it read or change the tree,
 * applying changes that fell due and rejecting stale generations. Sets and actions that come too
 * late are queued on the tree to take effect at their due time. Key events, test set-up and the
 * counters of calls, waits, repeated reads and events share the same mutex.
 */
#include "desktop/sim/SimulatedApplication.h"

#include <algorithm>

#include "desktop/sim/TreeText.h"

namespace velmora::desktop {

// One reference to a simulated element. Many handles may refer to one element; they are the same
// element exactly when they refer to the same object.
class SimulatedElementHandle final : public AccessibilityNode {
 public:
  // generation_ copies the element's generation now; once the element's generation changes, every
  // call through this handle fails with failure, though the pointer stays the same.
  SimulatedElementHandle(std::shared_ptr<SimulatedApplication> application,
                         SimulatedElement* element, Seconds timeout)
      : application_(std::move(application)),
        element_(element),
        generation_(element->generation),
        timeout_(timeout) {}

  AccessibilityResult<AttributeValue> copyAttribute(std::string_view attribute) override {
    return application_->copyAttribute(*element_, generation_, attribute, timeout_);
  }
  std::optional<std::vector<AccessibilityResult<AttributeValue>>> copyAttributes(
      std::span<const std::string_view> attributes) override {
    return application_->copyAttributes(*element_, generation_, attributes, timeout_);
  }
  std::optional<AccessibilityError> setAttribute(std::string_view attribute,
                                                 const AttributeValue& value) override {
    return application_->setAttribute(*element_, generation_, attribute, value, timeout_);
  }
  std::optional<AccessibilityError> perform(std::string_view action) override {
    return application_->perform(*element_, generation_, action, timeout_);
  }
  bool isSameElement(const AccessibilityNode& other) const override {
    const auto* handle = dynamic_cast<const SimulatedElementHandle*>(&other);
    // Pointer and generation must both match, so a handle made before an element's generation
    // changed is a different element from one made after.
    return handle != nullptr && handle->element_ == element_ && handle->generation_ == generation_;
  }

  const SimulatedApplication& application() const { return *application_; }
  const SimulatedElement& element() const { return *element_; }

 private:
  std::shared_ptr<SimulatedApplication> application_;
  SimulatedElement* element_;
  std::uint64_t generation_;  // read when the reference was made
  Seconds timeout_;
};

SimulatedApplication::SimulatedApplication(RunningApplication process, SimulatedTree tree,
                                           Clock& clock)
    : process_(std::move(process)), clock_(clock) {
  // Building the tree through the once flag spends it, so tree() later returns tree_ without ever
  // calling the empty makeTree_.
  std::call_once(made_, [&] { settle(std::move(tree)); });
}

SimulatedApplication::SimulatedApplication(RunningApplication process,
                                           std::function<SimulatedTree()> makeTree, Clock& clock)
    : process_(std::move(process)), clock_(clock), makeTree_(std::move(makeTree)) {}

SimulatedTree& SimulatedApplication::tree() const {
  // std::call_once lets the first caller build the tree while other threads asking at the same
  // time block until it exists.
  std::call_once(made_, [this] {
    settle(makeTree_());
    // Dropping the factory releases whatever it captured once the tree is built.
    makeTree_ = nullptr;
  });
  return *tree_;
}

void SimulatedApplication::settle(SimulatedTree tree) const {
  tree_.emplace(std::move(tree));
  // The application element always takes the process name as its title, whatever the fixture set.
  tree_->application().title = process_.name;
}

Element SimulatedApplication::applicationElement(Seconds timeout) {
  // No lock is taken here; tree() builds the tree under its once flag.
  return handle(&tree().application(), timeout);
}

Element SimulatedApplication::element(std::string_view id, Seconds timeout) {
  std::lock_guard lock(mutex_);
  SimulatedElement* found = tree().find(id);
  // An unknown id gives a null Element rather than one whose calls fail.
  return found == nullptr ? Element{} : handle(found, timeout);
}

Element SimulatedApplication::handle(SimulatedElement* element, Seconds timeout) {
  // shared_from_this requires the application to be owned by a std::shared_ptr; otherwise it
  // throws std::bad_weak_ptr.
  return Element(std::make_shared<SimulatedElementHandle>(shared_from_this(), element, timeout));
}

// The cost of calls ---------------------------------------------------------------------------

void SimulatedApplication::setCallDelay(std::chrono::nanoseconds delay) {
  std::lock_guard lock(mutex_);
  callDelay_ = delay;
}

void SimulatedApplication::setCallDelay(const std::string& role, std::chrono::nanoseconds delay) {
  std::lock_guard lock(mutex_);
  roleDelays_[role] = delay;
}

void SimulatedApplication::setMultipleReads(bool answered) {
  std::lock_guard lock(mutex_);
  readsSeveral_ = answered;
}

void SimulatedApplication::setAnswering(bool answering) {
  std::lock_guard lock(mutex_);
  answering_ = answering;
}

void SimulatedApplication::stopAnswering(std::chrono::nanoseconds forHowLong) {
  std::lock_guard lock(mutex_);
  silentUntil_ =
      clock_.now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(forHowLong);
}

void SimulatedApplication::click() {
  std::lock_guard lock(mutex_);
  // Changes due before now land first; the click then counts as a new step for repeat watching.
  tree().applyDue(clock_.now());
  beginStep();
  tree().closeMenusAndPopovers();
}

void SimulatedApplication::deactivate() {
  // Deactivation closes menus and popovers exactly as a click does.
  click();
}

template <typename Count>
SimulatedApplication::Cost SimulatedApplication::arrive(const SimulatedElement& element,
                                                        Count count) {
  std::lock_guard lock(mutex_);
  // count runs under the same lock as the rest of the bookkeeping, so the per-attribute counters
  // and reached_ change together.
  count();
  reached_.insert(&element);
  // elements counts distinct elements reached since the last resetCalls, not calls: a second call
  // on one element leaves it unchanged.
  calls_.elements = reached_.size();
  // The delays add up: with a call delay of 10 ms, an element delay of 5 ms and 20 ms for its
  // role, a call costs 35 ms.
  auto delay = callDelay_ + element.callDelay;
  if (element.role) {
    if (const auto found = roleDelays_.find(*element.role); found != roleDelays_.end()) {
      delay += found->second;
    }
  }
  // Silence is judged on arrival: a call arriving 1 ms before silentUntil_ runs into its time-out
  // even if the silence ends while it waits.
  const bool silent = silentUntil_ && clock_.now() < *silentUntil_;
  return {delay, answering_ && !silent};
}

SimulatedApplication::Answer SimulatedApplication::answers(const Cost& cost, Seconds timeout) {
  // The waits are taken without the lock: other threads' calls go on meanwhile, as they do
  // against a real process. No caller waits longer than its time-out.
  const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
  // Example: against a 2 s time-out, a 3 s delay is late and sleeps 2 s, a 1 s delay is in time
  // and sleeps 1 s, and a silent application sleeps the full 2 s and never answers.
  const Answer answer = !cost.answering      ? Answer::never
                        : cost.delay > limit ? Answer::late
                                             : Answer::inTime;
  const auto waited = answer == Answer::inTime ? cost.delay : limit;
  if (waited > std::chrono::nanoseconds::zero()) {
    clock_.sleep(waited);
  }
  // Late and unanswered calls are recorded too, so longestWait includes time-outs that were
  // reached.
  noteWait(waited);
  return answer;
}

void SimulatedApplication::noteWait(std::chrono::nanoseconds waited) {
  std::lock_guard lock(mutex_);
  longestWait_ = std::max(longestWait_, waited);
}

// The calls -----------------------------------------------------------------------------------

AccessibilityResult<AttributeValue> SimulatedApplication::copyAttribute(SimulatedElement& element,
                                                                        std::uint64_t generation,
                                                                        std::string_view attribute,
                                                                        Seconds timeout) {
  // The read is counted and noted for repeats even if it then times out.
  const Cost cost = arrive(element, [&] {
    ++calls_.readsByAttribute[std::string(attribute)];
    noteRead(element, attribute);
  });
  // Late and unanswered reads fail alike; a late read leaves nothing behind, unlike a late set or
  // action.
  if (answers(cost, timeout) != Answer::inTime) {
    return AccessibilityError::cannotComplete;
  }
  AccessibilityResult<NodeValue> result = AccessibilityError::failure;
  {
    std::lock_guard lock(mutex_);
    // Due changes are applied after the wait, so the value read is the one on screen when the
    // answer comes, not on arrival.
    tree().applyDue(clock_.now());
    // A stale handle gets failure instead of the element's current value.
    result = element.generation == generation ? tree().read(element, attribute)
                                              : AccessibilityError::failure;
  }
  // Conversion happens after the lock is released, since it makes handles that each hold the
  // application.
  return answer(std::move(result), timeout);
}

std::optional<std::vector<AccessibilityResult<AttributeValue>>>
SimulatedApplication::copyAttributes(SimulatedElement& element, std::uint64_t generation,
                                     std::span<const std::string_view> attributes,
                                     Seconds timeout) {
  bool readsSeveral = true;
  const Cost cost = arrive(element, [&] {
    // The switch is copied inside the counted section so it is read under the lock; when it is
    // off, no attribute is counted, though the element still joins reached_.
    readsSeveral = readsSeveral_;
    if (!readsSeveral) {
      return;
    }
    ++calls_.multipleReads;
    for (std::string_view attribute : attributes) {
      ++calls_.readTogetherByAttribute[std::string(attribute)];
      noteRead(element, attribute);
    }
  });
  if (!readsSeveral) {
    // Returned before any wait, so the caller learns at once that it must read the attributes one
    // by one.
    return std::nullopt;
  }
  std::vector<AccessibilityResult<AttributeValue>> answers;
  answers.reserve(attributes.size());
  if (this->answers(cost, timeout) != Answer::inTime) {
    // A late or unanswered batch fails every attribute with the same error, keeping one result per
    // requested attribute.
    answers.assign(attributes.size(), AccessibilityError::cannotComplete);
    return answers;
  }
  std::vector<AccessibilityResult<NodeValue>> results;
  {
    std::lock_guard lock(mutex_);
    tree().applyDue(clock_.now());
    for (std::string_view attribute : attributes) {
      // Results keep the order of the requested attributes; each checks the generation on its own,
      // though all are read under one lock.
      results.push_back(element.generation == generation ? tree().read(element, attribute)
                                                         : AccessibilityError::failure);
    }
  }
  for (auto& result : results) {
    answers.push_back(answer(std::move(result), timeout));
  }
  return answers;
}

// A value of the tree as the platform hands it over. Handles are made outside the lock: each
// holds the application alive.
AccessibilityResult<AttributeValue> SimulatedApplication::answer(
    AccessibilityResult<NodeValue> result, Seconds timeout) {
  // Errors pass through unchanged; only values are converted.
  if (auto* error = std::get_if<AccessibilityError>(&result)) {
    return *error;
  }
  return std::visit(
      [&](auto& value) -> AttributeValue {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, SimulatedElement*>) {
          // Element pointers become handles carrying this call's time-out, so elements read from
          // an element inherit its time-out.
          return handle(value, timeout);
        } else if constexpr (std::is_same_v<T, std::vector<SimulatedElement*>>) {
          std::vector<Element> elements;
          elements.reserve(value.size());
          for (SimulatedElement* each : value) {
            elements.push_back(handle(each, timeout));
          }
          return elements;
        } else {
          return std::move(value);
        }
      },
      std::get<NodeValue>(result));
}

std::optional<AccessibilityError> SimulatedApplication::setAttribute(SimulatedElement& element,
                                                                     std::uint64_t generation,
                                                                     std::string_view attribute,
                                                                     const AttributeValue& value,
                                                                     Seconds timeout) {
  // Arrival time is taken before the wait, so a late effect lands at arrival plus the call's
  // delay, not when the caller gives up.
  const auto arrived = clock_.now();
  const Cost cost = arrive(element, [&] {
    ++calls_.setsByAttribute[std::string(attribute)];
    beginStep();
  });
  const Answer answer = answers(cost, timeout);
  // Only an application that never answers leaves no trace; a late set is still recorded and may
  // still take effect.
  if (answer == Answer::never) {
    return AccessibilityError::cannotComplete;
  }
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  const bool* focused = std::get_if<bool>(&value);
  // A boolean false is labelled "=false", so "AXFocused=false #cell" differs from "AXFocused
  // #cell"; every other value is labelled alike.
  events_.push_back(std::string(attribute) + (focused && !*focused ? "=false " : " ") +
                    elementLabel(element));
  if (answer == Answer::late) {
    // The caller has given up; the application moves the focus once it gets to the call.
    if (attribute == "AXFocused" && focused != nullptr) {
      // Only a late boolean AXFocused set is queued; any other late set is dropped. The queued
      // change checks the generation when it runs, so an element that changed meanwhile is left
      // alone.
      tree().later(
          arrived + std::chrono::duration_cast<std::chrono::system_clock::duration>(cost.delay),
          [&element, generation, focus = *focused](SimulatedTree& tree) {
            if (element.generation == generation) {
              (void)tree.setFocused(element, focus);
            }
          });
    }
    // The late caller hears cannotComplete even though the focus may still move later.
    return AccessibilityError::cannotComplete;
  }
  // The generation is checked only for calls answered in time, and before the attribute is
  // considered.
  if (element.generation != generation) {
    return AccessibilityError::failure;
  }
  if (attribute != "AXFocused" || focused == nullptr) {
    // Only AXFocused with a boolean value can be set; anything else answers attributeUnsupported.
    return AccessibilityError::attributeUnsupported;
  }
  return tree().setFocused(element, *focused);
}

std::optional<AccessibilityError> SimulatedApplication::perform(SimulatedElement& element,
                                                                std::uint64_t generation,
                                                                std::string_view action,
                                                                Seconds timeout) {
  const auto arrived = clock_.now();
  const Cost cost = arrive(element, [&] {
    ++calls_.actionsByName[std::string(action)];
    beginStep();
  });
  const Answer answer = answers(cost, timeout);
  if (answer == Answer::never) {
    return AccessibilityError::cannotComplete;
  }
  ActionOutcome outcome;
  const SimulatedElement* modalDialog = nullptr;
  {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    tree().applyDue(now);
    // The action is recorded whether it is answered in time or late.
    events_.push_back(std::string(action) + " " + elementLabel(element));
    if (answer == Answer::late) {
      // The caller has given up; the application carries the action out once it gets to it.
      const auto due =
          arrived + std::chrono::duration_cast<std::chrono::system_clock::duration>(cost.delay);
      // The queued action passes its due time to the tree, so it acts as if performed when the
      // application got to it.
      tree().later(due,
                   [&element, generation, action = std::string(action), due](SimulatedTree& tree) {
                     if (element.generation == generation) {
                       (void)tree.perform(element, action, due);
                     }
                   });
      return AccessibilityError::cannotComplete;
    }
    if (element.generation != generation) {
      return AccessibilityError::failure;
    }
    outcome = tree().perform(element, action, now);
    // Only a successful AXPress on an element that opens a modal dialog makes the caller wait for
    // that dialog.
    if (!outcome.error && action == "AXPress" && element.opens && element.opens->modal) {
      modalDialog = tree().find(element.opens->element);
    }
  }
  // A long press, or a modal dialog, keeps the caller waiting at most until its time-out; the
  // application answers other calls meanwhile.
  auto timeLeft = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout) - cost.delay;
  // timeLeft is the time-out minus the delay already slept. Example: a 2 s time-out, a 0.5 s delay
  // and a press taking 3 s leave 1.5 s; the caller sleeps 1.5 s, the press outlasts it, and the
  // call fails with cannotComplete without waiting for a dialog.
  if (outcome.takes > std::chrono::nanoseconds::zero()) {
    const auto waited = std::max(std::min(outcome.takes, timeLeft), std::chrono::nanoseconds{0});
    if (waited > std::chrono::nanoseconds::zero()) {
      clock_.sleep(waited);
    }
    timeLeft -= waited;
    if (outcome.takes > waited) {
      outcome.error = AccessibilityError::cannotComplete;
      modalDialog = nullptr;
    }
  }
  if (modalDialog != nullptr) {
    // The dialog wait subtracts what it used, so the recorded wait covers delay, press and dialog
    // together.
    timeLeft -= waitForModalDialog(*modalDialog, timeLeft, outcome.error);
  }
  // This records the whole wait; answers() already recorded the delay alone, and the max keeps the
  // larger.
  noteWait(std::chrono::duration_cast<std::chrono::nanoseconds>(timeout) - timeLeft);
  return outcome.error;
}

// The press answers once its dialog has come and gone; a caller whose time-out passes first
// hears that the call could not complete. The application answers other calls meanwhile. Gives
// how long the caller waited.
std::chrono::nanoseconds SimulatedApplication::waitForModalDialog(
    const SimulatedElement& dialog, std::chrono::nanoseconds timeLeft,
    std::optional<AccessibilityError>& error) {
  constexpr auto step = std::chrono::nanoseconds(std::chrono::milliseconds(5));
  std::chrono::nanoseconds waited{0};
  // shown latches once the dialog has been seen on screen, so the wait ends only after it has
  // appeared and then gone; a dialog never seen keeps the caller waiting until its time-out.
  bool shown = false;
  for (;;) {
    {
      // The lock is held only for each look, so other threads' calls can open and close the dialog
      // between polls.
      std::lock_guard lock(mutex_);
      tree().applyDue(clock_.now());
      shown = shown || dialog.onScreen;
      if (shown && !dialog.onScreen) {
        return waited;
      }
    }
    // The check follows the look, so a dialog that closes exactly at the limit still counts as
    // answered.
    if (waited >= timeLeft) {
      error = AccessibilityError::cannotComplete;
      return waited;
    }
    // Example: with 12 ms left the pauses are 5, 5 and 2 ms, after which the call fails with
    // cannotComplete having waited 12 ms.
    const auto pause = std::min(step, timeLeft - waited);
    clock_.sleep(pause);
    waited += pause;
  }
}

void SimulatedApplication::receiveKey(KeyCode key, bool down) {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  // The key is recorded and a step begun even while the application is not answering.
  events_.push_back("key " + std::to_string(key) + (down ? " down" : " up"));
  beginStep();
  // Only Escape going down acts, and only while answering; other keys leave the tree unchanged.
  if (answering_ && down && key == escapeKey) {
    tree().escape();
  }
}

void SimulatedApplication::receiveKey(const InputEvent& event) {
  // Key-up and other event types are ignored entirely: neither recorded nor typed.
  if (event.type != EventType::keyDown) {
    return;
  }
  // Called before this method takes the lock, because the mutex is not recursive and receiveKey
  // locks it itself.
  receiveKey(event.keyCode, true);
  // Escape is never typed; a held Control or Command keeps the characters out, other modifiers do
  // not.
  if ((event.flags & (modifier::control | modifier::command)) == 0 && event.keyCode != escapeKey) {
    std::lock_guard lock(mutex_);
    typed_ += event.characters;
  }
}

std::string SimulatedApplication::typed() const {
  std::lock_guard lock(mutex_);
  return typed_;
}

// Counting ------------------------------------------------------------------------------------

AccessibilityCalls SimulatedApplication::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::chrono::nanoseconds SimulatedApplication::longestWait() const {
  std::lock_guard lock(mutex_);
  return longestWait_;
}

void SimulatedApplication::resetCalls() {
  std::lock_guard lock(mutex_);
  calls_ = {};
  longestWait_ = {};
  // Clearing reached_ restarts the distinct-element count in calls_.elements.
  reached_.clear();
}

void SimulatedApplication::watchRepeats() {
  std::lock_guard lock(mutex_);
  watchingRepeats_ = true;
  // A new watch ends any step in progress, so reads before it never combine with reads after.
  beginStep();
  mostReads_.clear();
  readOrder_.clear();
}

void SimulatedApplication::stopWatchingRepeats() {
  std::lock_guard lock(mutex_);
  watchingRepeats_ = false;
}

void SimulatedApplication::beginStep() {
  // Callers hold the lock; resetting stepTime_ makes the next watched read open a fresh step at
  // its own time.
  stepTime_.reset();
  stepReads_.clear();
}

void SimulatedApplication::noteRead(const SimulatedElement& element, std::string_view attribute) {
  if (!watchingRepeats_) {
    return;
  }
  // Any change of clock time begins a new step, so with a manual clock every read between two
  // advances belongs to one step.
  if (const auto now = clock_.now(); stepTime_ != now) {
    beginStep();
    stepTime_ = now;
  }
  auto key = std::make_pair(&element, std::string(attribute));
  const std::size_t times = ++stepReads_[key];
  std::size_t& most = mostReads_[key];
  // A pair joins readOrder_ only the first time any step reads it twice. Example: read twice at
  // t0, it is listed with 2; read three times at t1, it is not listed again and its count becomes
  // 3.
  if (times == 2 && most < 2) {
    readOrder_.push_back(key);
  }
  most = std::max(most, times);
}

std::vector<RepeatedRead> SimulatedApplication::repeatedReads() const {
  std::lock_guard lock(mutex_);
  std::vector<RepeatedRead> repeated;
  for (const auto& key : readOrder_) {
    // at() always finds the key: every pair in readOrder_ was entered in mostReads_ before being
    // listed.
    repeated.push_back({elementLabel(*key.first), key.second, mostReads_.at(key)});
  }
  return repeated;
}

std::vector<std::string> SimulatedApplication::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void SimulatedApplication::clearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// Set-up and inspection -----------------------------------------------------------------------

bool SimulatedApplication::open(std::string_view id) {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  SimulatedElement* target = tree().find(id);
  // An unknown id gives false without changing the tree.
  return target != nullptr && tree().open(*target);
}

bool SimulatedApplication::focus(std::string_view id) {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  SimulatedElement* target = tree().find(id);
  // Elements off screen cannot take the focus.
  if (target == nullptr || !target->onScreen) {
    return false;
  }
  tree().setFocus(target);
  return true;
}

bool SimulatedApplication::isOnScreen(std::string_view id) const {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  const SimulatedElement* target = tree().find(id);
  return target != nullptr && target->onScreen;
}

std::string SimulatedApplication::focusedElement() const {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  const SimulatedElement* focused = tree().focus();
  // A focus left on an element that is no longer on screen counts as no focus.
  return focused != nullptr && focused->onScreen ? elementLabel(*focused) : std::string{};
}

std::string SimulatedApplication::dump() const {
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  return treeText(tree(), process_);
}

void SimulatedApplication::inspect(const std::function<void(const SimulatedTree&)>& look) const {
  std::lock_guard lock(mutex_);
  // No due changes are applied here, so the tree is seen as it stands.
  look(tree());
}

std::string SimulatedApplication::label(const Element& element) {
  if (element.isNull()) {
    return "(null element)";
  }
  const auto* handle = dynamic_cast<const SimulatedElementHandle*>(&element.node());
  if (handle == nullptr) {
    return "(element of no simulated application)";
  }
  // Being static, it locks the mutex of the application the handle belongs to before reading that
  // element.
  std::lock_guard lock(handle->application().mutex_);
  return elementLabel(handle->element());
}

std::string SimulatedApplication::dump(const Element& element) const {
  const auto* handle =
      element.isNull() ? nullptr : dynamic_cast<const SimulatedElementHandle*>(&element.node());
  // An element of another simulated application is refused just like one of no simulated
  // application.
  if (handle == nullptr || &handle->application() != this) {
    return "(not an element of " + process_.name + ")\n";
  }
  std::lock_guard lock(mutex_);
  tree().applyDue(clock_.now());
  return treeText(tree(), handle->element());
}

}  // namespace velmora::desktop
