#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Geometry.h"

namespace velmora::desktop {

// A control that brings another element on screen: a menu button's "AXMenu" or "AXPopover" child,
// a menu window, or a dialog. Which of them follows from the shown element's role and subrole.
struct OpensBehaviour {
  std::string element{};          // id of an off-screen element
  std::vector<std::string> on{};  // the actions that open it
  std::chrono::nanoseconds delay{0};
  std::string focus{};  // id of the element that takes the keyboard once it is shown
  // A modal dialog: the press that opens it does not return until the dialog closes (or the
  // caller's time-out passes), as Office's own press does.
  bool modal = false;
};

// A ribbon tab button: pressing it selects the tab and puts the tab's body in the tab group.
struct SelectsBehaviour {
  std::string body{};  // id of the tab's "AXScrollArea"
  std::chrono::nanoseconds delay{0};
};

using SimulatedValue = std::variant<std::string, std::int64_t>;

// One element of a simulated application: its attributes, its place in the tree and how it
// reacts. Each element is exactly one object, so its address is its identity. Every member has
// an initializer, so that code building elements names only what it sets.
struct SimulatedElement {
  std::string id{};  // the fixture's name for it; may be empty
  std::optional<std::string> role{};
  std::optional<std::string> subrole{};
  std::optional<std::string> title{};
  std::optional<std::string> description{};
  std::optional<SimulatedValue> value{};
  bool enabled = true;
  std::optional<Rect> frame{};
  bool focusable = true;
  std::vector<std::string> fails{};  // attribute and action names whose every call fails

  std::optional<OpensBehaviour> opens{};
  std::optional<SelectsBehaviour> selects{};
  bool closes = false;          // a press closes the menu, popover or dialog around it
  bool keepsMenusOpen = false;  // a press inside a menu leaves the menu open
  std::chrono::nanoseconds pressTakes{0};

  // The tree. The parent owns the element; a child may also be a reference to an element
  // elsewhere, which is how a fixture makes a cycle.
  SimulatedElement* parent = nullptr;
  SimulatedElement* reportedParent = nullptr;  // "AXParent" given by the fixture instead
  std::vector<SimulatedElement*> children{};
  bool onScreen = false;
  // Office builds an element anew each time it is shown again (a reopened menu, a tab body drawn
  // again): a reference kept from before fails every call, as a released element does.
  std::uint64_t generation = 0;
  bool shownBefore = false;
  // Added to the cost of every call on this element.
  std::chrono::nanoseconds callDelay{0};
};

}  // namespace velmora::desktop
