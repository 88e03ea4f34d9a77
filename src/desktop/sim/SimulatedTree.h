#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/sim/SimulatedElement.h"
#include "platform/Accessibility.h"

namespace velmora::desktop {

// An attribute value as the tree holds it; the application turns elements into handles.
using NodeValue = std::variant<SimulatedElement*, std::vector<SimulatedElement*>, std::string, bool,
                               Rect, std::int64_t>;

// What an action did: its error, and how long the application took before answering.
struct ActionOutcome {
  std::optional<AccessibilityError> error;
  std::chrono::nanoseconds takes{0};
};

// The elements of one simulated application and what Office does with them: tabs that select
// their bodies, menus, popovers, menu windows and dialogs that open and close, and the keyboard
// focus. It is not thread-safe; its application calls it under its own lock.
class SimulatedTree {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  SimulatedTree();
  SimulatedTree(SimulatedTree&&) noexcept = default;
  SimulatedTree& operator=(SimulatedTree&&) noexcept = default;

  // Building, by the fixture loader.
  SimulatedElement& make(SimulatedElement element);
  void addApplicationChild(SimulatedElement& element);
  void addOffscreen(SimulatedElement& element);
  void setMainWindow(SimulatedElement* window) { mainWindow_ = window; }
  void setFocus(SimulatedElement* element) { focus_ = element; }
  // Puts the application's children on screen; call once, after every element is made.
  void finishLoading();

  SimulatedElement& application() { return *application_; }
  const SimulatedElement& application() const { return *application_; }
  SimulatedElement* find(std::string_view id) const;
  const std::vector<SimulatedElement*>& offscreenRoots() const { return offscreen_; }
  SimulatedElement* focus() const { return focus_; }
  SimulatedElement* mainWindow() const { return mainWindow_; }
  std::size_t size() const { return elements_.size(); }
  // The control whose behaviour opens this element; none for a window opened by itself.
  SimulatedElement* openerOf(const SimulatedElement& target) const;

  // The calls an application receives.
  AccessibilityResult<NodeValue> read(const SimulatedElement& element,
                                      std::string_view attribute) const;
  std::optional<AccessibilityError> setFocused(SimulatedElement& element, bool focused);
  ActionOutcome perform(SimulatedElement& element, std::string_view action, TimePoint now);
  // The Escape key goes where the keyboard is: it closes the innermost open menu, popover, menu
  // window or dialog that holds the keyboard, and nothing while the keyboard is elsewhere (in the
  // document, say).
  void escape();
  // A click anywhere, or another application coming to the front: open menus and popovers close.
  void closeMenusAndPopovers();
  // Whether the element is on screen as the same object a reference of that generation saw.
  static bool isCurrent(const SimulatedElement& element, std::uint64_t generation) {
    return element.onScreen && element.generation == generation;
  }

  // Makes the changes due by now visible.
  void applyDue(TimePoint now);
  // A change that becomes visible at the first look at or after the moment.
  void later(TimePoint due, std::function<void(SimulatedTree&)> apply);
  // Opens a menu or dialog at once, as its opener would; false when it cannot be opened.
  bool open(SimulatedElement& target);

 private:
  struct Opened {
    SimulatedElement* shown;
    SimulatedElement* opener;
    SimulatedElement* returnFocus;
  };
  struct Pending {
    TimePoint due;
    std::uint64_t order;
    std::function<void(SimulatedTree&)> apply;
  };

  void press(SimulatedElement& element, TimePoint now);
  void choose(SimulatedElement& element);
  void openLater(SimulatedElement& opener, TimePoint now);
  void show(SimulatedElement& opener);
  void showWindow(SimulatedElement& window, SimulatedElement* opener);
  void selectLater(SimulatedElement& tab, TimePoint now);
  void select(SimulatedElement& tab);
  void removeBodies(SimulatedElement& group);
  void closeFrom(std::size_t index);
  void closeOne(std::size_t index);
  void closeMenus();
  void closePopoversLeftBy(const SimulatedElement* focus);
  void closeAround(const SimulatedElement& element);
  void setOnScreen(SimulatedElement& root, bool onScreen);
  void restoreFocus(SimulatedElement* fallback);
  bool contains(const SimulatedElement& root, const SimulatedElement& element) const;
  bool isMenu(const SimulatedElement& shown) const;
  AccessibilityResult<NodeValue> readApplication(std::string_view attribute) const;

  std::vector<std::unique_ptr<SimulatedElement>> elements_;
  std::unique_ptr<SimulatedElement> application_;
  std::map<std::string, SimulatedElement*, std::less<>> byId_;
  std::vector<SimulatedElement*> windows_;  // front to back
  std::vector<SimulatedElement*> offscreen_;
  SimulatedElement* mainWindow_ = nullptr;
  SimulatedElement* focus_ = nullptr;
  std::vector<Opened> opened_;  // oldest first; the last is the innermost
  std::vector<Pending> pending_;
  std::uint64_t pendingCount_ = 0;
};

// The title when not empty, else the description, else empty: the name Office shows.
std::string displayedName(const SimulatedElement& element);
bool isWindow(const SimulatedElement& element);
bool isDialog(const SimulatedElement& element);
// The actions that open this element when the fixture names none: a dialog opens on a press, a
// menu, popover or menu window on "AXShowMenu" and on a press.
std::vector<std::string> defaultOpeningActions(const SimulatedElement& target);

}  // namespace velmora::desktop
