/*
 * Collects the controls of a dialog that can get letters. parts walks the dialog depth first
 * within fixed bounds and reads each element's dialogPart attributes in one batch; all then drops
 * disabled elements. A control with a name of its own becomes a DialogControl as it stands, and a
 * static text ending in a colon lends its text to the nearest unnamed input to its right or just
 * below it. Controls whose names are left out are removed, and the rest are sorted into reading
 * order.
 */
#include "engine/DialogControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Accessibility.h"
#include "engine/UnicodeText.h"

namespace velmora {
namespace {

// Bounds on the walk, so that a dialog reporting a cycle cannot hang the engine; real dialogs are
// a few levels deep and hold at most a few hundred elements.
constexpr std::size_t maximumDepth = 64;
// parts checks this count before each element, so the walk never returns more than this many.
constexpr std::size_t maximumParts = 10'000;

// How far an input may stand from its label and still be named by it.
constexpr double rightSlack = 4;
// An input may begin up to 4 above the label's bottom edge and at most 20 below it: for a label
// whose maxY is 100, the input's minY must lie between 96 and 120.
constexpr double belowSlack = 4;
constexpr double belowReach = 20;

// False when the role is absent, so an element whose role could not be read is neither labelled
// nor pressed.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, const std::optional<std::string>& role) {
  return role && std::find(list.begin(), list.end(), *role) != list.end();
}

bool isEmpty(const std::optional<std::string>& text) {
  return !text || text->empty();
}

bool endsWithColon(const std::string& text) {
  return !text.empty() && text.back() == ':';
}

// One matching table name is enough to leave a control out, and the names are matched with
// sameText.
bool isLeftOut(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return std::any_of(DialogControl::leftOut.begin(), DialogControl::leftOut.end(),
                       [&](std::string_view left) { return sameText(name, left); });
  });
}

// A control lettered by its own name, or nothing.
std::optional<DialogControl> pressedControl(ElementReads& element) {
  // The title if it is not empty, else the description; with neither, the element gets no letter
  // of its own.
  const std::string shown = element.name();
  if (shown.empty()) {
    return std::nullopt;
  }
  // Tab buttons are recognised by subrole, and they keep their whole frame even when their role is
  // a check box or a radio button.
  const bool isTab = element.subrole() == "AXTabButton";
  Rect badge = element.frame();
  const auto& role = element.role();
  // For example, a box framed at (10, 20) that is 120 wide and 16 high gets a badge at (10, 20)
  // that is 16 by 16.
  if (!isTab && (role == "AXCheckBox" || role == "AXRadioButton")) {
    // The badge sits on the box, not in the middle of the box's text.
    badge = Rect{badge.minX(), badge.minY(), badge.height(), badge.height()};
  }
  return DialogControl{tableNamesOf(shown), badge, element.element(), isTab};
}

}  // namespace

bool DialogControl::isLabelled(const std::optional<std::string>& role) {
  return among(labelled, role);
}

bool DialogControl::isPressed(const std::optional<std::string>& role) {
  return among(pressed, role);
}

std::vector<DialogControl> DialogControl::all(const Element& dialog) {
  std::vector<ElementReads> children;
  for (Element& child : velmora::children(dialog)) {
    children.emplace_back(std::move(child));
  }
  return all(std::move(children));
}

std::vector<DialogControl> DialogControl::all(std::vector<ElementReads> dialogChildren) {
  std::vector<ElementReads> walked;
  parts(std::move(dialogChildren), 0, walked);

  std::vector<ElementReads> kept;
  for (ElementReads& element : walked) {
    if (element.isEnabled()) {
      kept.push_back(std::move(element));
    }
  }
  // Only inputs with neither a title nor a description can be named by a label. These pointers
  // point into kept, which is not resized afterwards, so they remain valid.
  std::vector<ElementReads*> unnamedInputs;
  for (ElementReads& element : kept) {
    if (isLabelled(element.role()) && isEmpty(element.title()) && isEmpty(element.description())) {
      unnamedInputs.push_back(&element);
    }
  }

  std::vector<DialogControl> controls;
  for (ElementReads& element : kept) {
    const auto& role = element.role();
    // A pop-up button is both pressed and labelled. With a name it becomes a control here; without
    // one it falls through and can be named only by a label.
    if (isPressed(role)) {
      if (auto control = pressedControl(element)) {
        controls.push_back(std::move(*control));
        continue;
      }
    }
    if (role != "AXStaticText") {
      continue;
    }
    // Surrounding spaces are trimmed first, so "Width: " still counts as ending in a colon.
    const std::string text = trimmedSpaces(element.textValue().value_or(std::string{}));
    if (!endsWithColon(text)) {
      continue;
    }
    if (ElementReads* named = input(element.frame(), unnamedInputs)) {
      // The badge and the target are the input's, not the label's; only the names come from the
      // label.
      controls.push_back({tableNamesOf(text), named->frame(), named->element(), false});
    }
  }

  std::erase_if(controls, [](const DialogControl& control) { return isLeftOut(control.names); });
  // Stable, so controls at the same position keep the order of the walk.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const DialogControl& a, const DialogControl& b) {
                     if (a.frame.minY() != b.frame.minY()) {
                       return a.frame.minY() < b.frame.minY();
                     }
                     return a.frame.minX() < b.frame.minX();
                   });
  return controls;
}

// Depth first, each element before what lies below it; inputs are not entered.
void DialogControl::parts(std::vector<ElementReads> elements, std::size_t depth,
                          std::vector<ElementReads>& out) {
  for (ElementReads& element : elements) {
    // out is shared by every level of the recursion, so this bound holds for the whole walk, not
    // just for one level.
    if (out.size() >= maximumParts) {
      return;
    }
    element.readTogether(reads::dialogPart);
    // Children are entered only while depth + 1 is below 64, so elements at depth 63 are kept but
    // their children are not read.
    const bool enter = !isLabelled(element.role()) && depth + 1 < maximumDepth;
    std::vector<ElementReads> below;
    if (enter) {
      for (Element& child : element.children()) {
        below.emplace_back(std::move(child));
      }
    }
    out.push_back(std::move(element));
    // The element is pushed before its subtree is walked, which gives the walk its preorder.
    parts(std::move(below), depth + 1, out);
  }
}

// The input to the right of the label, else the one just below it.
ElementReads* DialogControl::input(const Rect& label, const std::vector<ElementReads*>& among) {
  ElementReads* right = nullptr;
  for (ElementReads* candidate : among) {
    const Rect& c = candidate->frame();
    // For example, a label spanning x from 10 to 60 with midY 50 and height 16 accepts an input at
    // minX 57 and midY 58, because 57 ≥ 56 and the gap of 8 is less than 16.
    const bool besideLabel =
        c.minX() >= label.maxX() - rightSlack && std::abs(c.midY() - label.midY()) < label.height();
    // The candidate nearest to the left is preferred; on equal minX the first one in walk order
    // stays.
    if (besideLabel && (right == nullptr || c.minX() < right->frame().minX())) {
      right = candidate;
    }
  }
  if (right != nullptr) {
    return right;
  }
  ElementReads* below = nullptr;
  for (ElementReads* candidate : among) {
    const Rect& c = candidate->frame();
    // The input must overlap the label horizontally; among those that do, the highest one wins.
    const bool underLabel = c.minY() >= label.maxY() - belowSlack &&
                            c.minY() <= label.maxY() + belowReach && c.minX() < label.maxX() &&
                            c.maxX() > label.minX();
    if (underLabel && (below == nullptr || c.minY() < below->frame().minY())) {
      below = candidate;
    }
  }
  return below;
}

}  // namespace velmora
