/*
 * Holds a simulated application's accessibility tree and answers reads, focus requests and actions
 * on it. The tree owns every element in elements_ and indexes each by its non-empty id; the
 * application element is the root, windows_ lists its windows, and opened_ is a stack of each
 * shown menu, popover or window with its opener and where focus goes back to. Pressing and showing
 * attach hidden elements and switch onScreen over an owned subtree, which raises generation on
 * each showing after the first; closing unwinds the stack from the top. Delayed opens and tab
 * selections wait in pending_ until applyDue is called with a time at or past their due time.
 */
#include "desktop/sim/SimulatedTree.h"

#include <algorithm>

namespace velmora::desktop {
namespace {

bool listed(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An element with no role matches no string.
bool hasRole(const SimulatedElement& element, std::string_view role) {
  return element.role == role;
}

// An unset optional reads as attributeUnsupported rather than failure, which keeps an absent
// attribute apart from a failing element.
template <typename T>
AccessibilityResult<NodeValue> present(const std::optional<T>& value) {
  if (!value) {
    return AccessibilityError::attributeUnsupported;
  }
  return NodeValue{*value};
}

}  // namespace

// The title when it is non-empty, else the description, else an empty string; showWindow uses it
// to name a menu window after its control.
std::string displayedName(const SimulatedElement& element) {
  if (element.title && !element.title->empty()) {
    return *element.title;
  }
  return element.description.value_or("");
}

bool isWindow(const SimulatedElement& element) {
  return hasRole(element, "AXWindow");
}

bool isDialog(const SimulatedElement& element) {
  return isWindow(element) && element.subrole == "AXDialog";
}

// A dialog opens only on AXPress; any other target opens on AXShowMenu or AXPress.
std::vector<std::string> defaultOpeningActions(const SimulatedElement& target) {
  if (isDialog(target)) {
    return {"AXPress"};
  }
  return {"AXShowMenu", "AXPress"};
}

// The application element exists and is on screen from construction, so reads on it succeed before
// any fixture is loaded.
SimulatedTree::SimulatedTree() : application_(std::make_unique<SimulatedElement>()) {
  application_->role = "AXApplication";
  application_->onScreen = true;
}

// The unique_ptr is what moves inside the vector, so each element's address stays fixed. An empty
// id is not indexed, and a repeated id keeps the first element, since emplace does not overwrite.
SimulatedElement& SimulatedTree::make(SimulatedElement element) {
  elements_.push_back(std::make_unique<SimulatedElement>(std::move(element)));
  SimulatedElement& made = *elements_.back();
  if (!made.id.empty()) {
    byId_.emplace(made.id, &made);
  }
  return made;
}

// Makes the element an owned child of the application; only AXWindow elements also join windows_.
// Nothing goes on screen until finishLoading.
void SimulatedTree::addApplicationChild(SimulatedElement& element) {
  element.parent = application_.get();
  application_->children.push_back(&element);
  if (isWindow(element)) {
    windows_.push_back(&element);
  }
}

void SimulatedTree::addOffscreen(SimulatedElement& element) {
  offscreen_.push_back(&element);
}

// Puts each application child and its owned descendants on screen; as a first showing, this leaves
// generation at 0.
void SimulatedTree::finishLoading() {
  for (SimulatedElement* child : application_->children) {
    setOnScreen(*child, true);
  }
}

SimulatedElement* SimulatedTree::find(std::string_view id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

// Scans for the first element whose opens names the target; an element with an empty id never has
// an opener.
SimulatedElement* SimulatedTree::openerOf(const SimulatedElement& target) const {
  for (const auto& element : elements_) {
    if (element->opens && element->opens->element == target.id && !target.id.empty()) {
      return element.get();
    }
  }
  return nullptr;
}

// Reads ---------------------------------------------------------------------------------------

AccessibilityResult<NodeValue> SimulatedTree::read(const SimulatedElement& element,
                                                   std::string_view attribute) const {
  // Off-screen elements and names listed in fails fail outright, as a released element does; the
  // check comes before the application branch, so it covers the application element too.
  if (!element.onScreen || listed(element.fails, attribute)) {
    return AccessibilityError::failure;
  }
  if (&element == application_.get()) {
    return readApplication(attribute);
  }
  if (attribute == "AXRole") {
    return present(element.role);
  }
  if (attribute == "AXSubrole") {
    return present(element.subrole);
  }
  if (attribute == "AXTitle") {
    return present(element.title);
  }
  if (attribute == "AXDescription") {
    return present(element.description);
  }
  if (attribute == "AXValue") {
    if (!element.value) {
      return AccessibilityError::attributeUnsupported;
    }
    // The stored variant becomes whichever NodeValue alternative matches it: string or int64.
    return std::visit([](const auto& value) { return NodeValue{value}; }, *element.value);
  }
  // AXEnabled, AXChildren and AXFocused are always present; an element with no children reads an
  // empty list.
  if (attribute == "AXEnabled") {
    return NodeValue{element.enabled};
  }
  if (attribute == "AXFrame") {
    return present(element.frame);
  }
  if (attribute == "AXChildren") {
    return NodeValue{element.children};
  }
  if (attribute == "AXParent") {
    // A fixture's reportedParent wins over the owning parent, so the reported tree can differ from
    // ownership and can form a cycle.
    SimulatedElement* parent = element.reportedParent ? element.reportedParent : element.parent;
    if (parent == nullptr) {
      return AccessibilityError::attributeUnsupported;
    }
    return NodeValue{parent};
  }
  if (attribute == "AXFocused") {
    return NodeValue{focus_ == &element};
  }
  return AccessibilityError::attributeUnsupported;
}

// The application answers only this set of attributes; AXSubrole, AXValue, AXParent and the rest
// read as unsupported on it.
AccessibilityResult<NodeValue> SimulatedTree::readApplication(std::string_view attribute) const {
  const SimulatedElement& app = *application_;
  if (attribute == "AXRole") {
    return present(app.role);
  }
  if (attribute == "AXTitle") {
    return present(app.title);
  }
  if (attribute == "AXChildren") {
    return NodeValue{app.children};
  }
  // windows_ lists the newest first, because showWindow inserts at the front.
  if (attribute == "AXWindows") {
    return NodeValue{windows_};
  }
  if (attribute == "AXMainWindow") {
    // An unset or hidden main window fails rather than reading as unsupported.
    if (mainWindow_ == nullptr || !mainWindow_->onScreen) {
      return AccessibilityError::failure;
    }
    return NodeValue{mainWindow_};
  }
  if (attribute == "AXMenuBar") {
    // The first application child with role AXMenuBar; when there is none the read fails.
    for (SimulatedElement* child : app.children) {
      if (hasRole(*child, "AXMenuBar")) {
        return NodeValue{child};
      }
    }
    return AccessibilityError::failure;
  }
  if (attribute == "AXFocusedUIElement") {
    // A focus that has gone off screen fails like an absent one.
    if (focus_ == nullptr || !focus_->onScreen) {
      return AccessibilityError::failure;
    }
    return NodeValue{focus_};
  }
  return AccessibilityError::attributeUnsupported;
}

// Focus and actions ---------------------------------------------------------------------------

std::optional<AccessibilityError> SimulatedTree::setFocused(SimulatedElement& element,
                                                            bool focused) {
  if (!element.onScreen || listed(element.fails, "AXFocused")) {
    return AccessibilityError::failure;
  }
  // Office accepts focus requests it does not carry out, so a refusing element still answers.
  if (focused && element.focusable) {
    focus_ = &element;
    // Taking focus closes every open popover that does not contain the new focus.
    closePopoversLeftBy(focus_);
  }
  return std::nullopt;
}

ActionOutcome SimulatedTree::perform(SimulatedElement& element, std::string_view action,
                                     TimePoint now) {
  // Off-screen elements and actions listed in fails fail before any action runs.
  if (!element.onScreen || listed(element.fails, action)) {
    return {AccessibilityError::failure};
  }
  if (action == "AXPress") {
    press(element, now);
    // A press reports success together with the element's pressTakes duration.
    return {std::nullopt, element.pressTakes};
  }
  if (action == "AXShowMenu") {
    // AXShowMenu works only when the element opens something and lists this action; the showing
    // itself may be delayed.
    if (!element.opens || !listed(element.opens->on, action)) {
      return {AccessibilityError::actionUnsupported};
    }
    openLater(element, now);
    return {};
  }
  if (action == "AXCancel") {
    // AXCancel works only on an element shown on the stack, and closes it together with everything
    // opened after it.
    for (std::size_t i = 0; i < opened_.size(); ++i) {
      if (opened_[i].shown == &element) {
        closeFrom(i);
        return {};
      }
    }
    return {AccessibilityError::actionUnsupported};
  }
  return {AccessibilityError::actionUnsupported};
}

void SimulatedTree::press(SimulatedElement& element, TimePoint now) {
  // The order matters: selecting or choosing first, then closing the container, then closing
  // menus, then opening. So a menu item that both closes its menu and opens a dialog still shows
  // the dialog, since show lets a window appear even when its opener has gone off screen.
  if (element.selects) {
    selectLater(element, now);
  } else if (hasRole(element, "AXRadioButton") || hasRole(element, "AXCheckBox")) {
    choose(element);
  }
  if (element.closes) {
    closeAround(element);
  }
  const bool opens = element.opens && listed(element.opens->on, "AXPress");
  const SimulatedElement* target = opens ? find(element.opens->element) : nullptr;
  // A dialog target does not count as a submenu, so a menu item that opens a dialog still closes
  // the menus.
  const bool opensSubmenu = target != nullptr && !isDialog(*target);
  // A menu item does its work and the menus go away, as a click on it would; one that opens a
  // dialog too.
  if (!element.closes && !element.keepsMenusOpen && !opensSubmenu) {
    // True when an open menu or menu window owns the element through parent links; a button
    // outside every menu closes nothing.
    const bool inMenu = std::any_of(opened_.begin(), opened_.end(), [&](const Opened& opened) {
      return isMenu(*opened.shown) && contains(*opened.shown, element);
    });
    if (inMenu) {
      closeMenus();
    }
  }
  if (opens) {
    openLater(element, now);
  }
}

void SimulatedTree::escape() {
  // Searches from the top of the stack and closes only the first match and what lies above it.
  // E.g. with a menu open over a dialog, Escape closes the menu; pressed again while focus is
  // inside the dialog, it closes the dialog.
  for (std::size_t i = opened_.size(); i-- > 0;) {
    const SimulatedElement& shown = *opened_[i].shown;
    // A menu tracks the keys while it is open; anything else only when the keyboard is in it.
    if (hasRole(shown, "AXMenu") || (focus_ != nullptr && contains(shown, *focus_))) {
      closeFrom(i);
      return;
    }
  }
}

void SimulatedTree::closeMenusAndPopovers() {
  for (std::size_t i = opened_.size(); i-- > 0;) {
    // Dialogs are skipped, but closeFrom also takes everything above an entry, so a dialog opened
    // above a menu closes with that menu; the size check is needed because closeFrom may remove
    // several entries at once.
    if (i < opened_.size() && !isDialog(*opened_[i].shown)) {
      closeFrom(i);
    }
  }
}

// A popover goes away once the keyboard leaves it.
void SimulatedTree::closePopoversLeftBy(const SimulatedElement* focus) {
  for (std::size_t i = opened_.size(); i-- > 0;) {
    // The size check is needed because closeFrom may remove several entries; a null focus closes
    // every popover.
    if (i < opened_.size() && hasRole(*opened_[i].shown, "AXPopover") &&
        (focus == nullptr || !contains(*opened_[i].shown, *focus))) {
      closeFrom(i);
    }
  }
}

// A radio button is chosen and its siblings let go; a check box changes over.
void SimulatedTree::choose(SimulatedElement& element) {
  if (hasRole(element, "AXCheckBox")) {
    // A check box flips between 1 and 0; a missing or string value counts as off and becomes 1.
    const auto* now = element.value ? std::get_if<std::int64_t>(&*element.value) : nullptr;
    element.value = std::int64_t{now != nullptr && *now != 0 ? 0 : 1};
    return;
  }
  if (element.parent != nullptr) {
    for (SimulatedElement* sibling : element.parent->children) {
      // Sibling radio buttons that select tabs keep their values, so choosing an option never
      // changes which tab is shown.
      if (hasRole(*sibling, "AXRadioButton") && !sibling->selects) {
        sibling->value = std::int64_t{0};
      }
    }
  }
  element.value = std::int64_t{1};
}

// Opening -------------------------------------------------------------------------------------

void SimulatedTree::openLater(SimulatedElement& opener, TimePoint now) {
  // Clicking the control of an open menu or popover again closes it.
  for (std::size_t i = 0; i < opened_.size(); ++i) {
    // Pressing the opener of an open menu or popover again closes it and everything above it; a
    // dialog's opener goes on to open again, and show then does nothing while the dialog is on
    // screen.
    if (opened_[i].opener == &opener && !isDialog(*opened_[i].shown)) {
      closeFrom(i);
      return;
    }
  }
  // With no delay the target is shown at once; otherwise show is queued for applyDue, and it
  // rechecks then that the opener of a non-window target is still on screen.
  if (opener.opens->delay <= std::chrono::nanoseconds::zero()) {
    show(opener);
    return;
  }
  later(now + std::chrono::duration_cast<std::chrono::system_clock::duration>(opener.opens->delay),
        [opener = &opener](SimulatedTree& tree) { tree.show(*opener); });
}

// Brings a target on screen at once, skipping any delay: through its opener's show, or, for a
// window with no opener, by showing it alone. False when the opener is hidden or the target cannot
// be shown.
bool SimulatedTree::open(SimulatedElement& target) {
  if (target.onScreen) {
    return true;
  }
  if (SimulatedElement* opener = openerOf(target)) {
    if (!opener->onScreen) {
      return false;
    }
    show(*opener);
    return target.onScreen;
  }
  if (!isWindow(target)) {
    return false;
  }
  showWindow(target, nullptr);
  return true;
}

void SimulatedTree::show(SimulatedElement& opener) {
  // A target that is already on screen, or an unknown id, is ignored, so a second show does
  // nothing.
  SimulatedElement* target = find(opener.opens->element);
  if (target == nullptr || target->onScreen) {
    return;
  }
  // A menu hangs from its control; a window stands on its own, so a dialog may replace the
  // dialog whose button opened it.
  if (!isWindow(*target) && !opener.onScreen) {
    return;
  }
  if (isWindow(*target)) {
    showWindow(*target, &opener);
  } else {
    // The target becomes an owned child of its opener, so contains() sees a submenu's items as
    // inside the menu that holds the submenu's control.
    target->parent = &opener;
    opener.children.push_back(target);
    setOnScreen(*target, true);
    // A menu or popover takes the keyboard; it goes back to the control when it closes.
    // A popover takes the keyboard and gives it back where it found it; a menu leaves it alone.
    opened_.push_back({target, &opener, focus_ != nullptr ? focus_ : &opener});
    if (hasRole(*target, "AXPopover")) {
      focus_ = target;
    }
  }
  // An opens->focus that names an element overrides the focus set above; an empty or unknown id
  // leaves it as it is.
  if (SimulatedElement* focus = find(opener.opens->focus)) {
    focus_ = focus;
  }
}

void SimulatedTree::showWindow(SimulatedElement& window, SimulatedElement* opener) {
  // A menu window bears the name of the control that opened it.
  if (opener != nullptr && !window.title && !window.description) {
    window.title = displayedName(*opener);
  }
  window.parent = application_.get();
  // New windows go to the front of both windows_ and the application's children.
  windows_.insert(windows_.begin(), &window);
  auto& appChildren = application_->children;
  appChildren.insert(appChildren.begin(), &window);
  setOnScreen(window, true);
  // A dialog gives the keyboard back where it found it; a menu window to its control.
  SimulatedElement* returnFocus = isDialog(window) || opener == nullptr ? focus_ : opener;
  opened_.push_back({&window, opener, returnFocus});
  focus_ = &window;
}

// Tabs ----------------------------------------------------------------------------------------

void SimulatedTree::selectLater(SimulatedElement& tab, TimePoint now) {
  SimulatedElement* group = tab.parent;
  SimulatedElement* body = find(tab.selects->body);
  // A tab whose body is already shown in its group does nothing; a group or body that cannot be
  // found does nothing either.
  if (group == nullptr || body == nullptr || (body->onScreen && body->parent == group)) {
    return;  // already selected
  }
  // The ribbon drops the old body at once and draws the new one when it is ready.
  removeBodies(*group);
  // Focus that was inside the dropped body falls back to the tab.
  restoreFocus(&tab);
  if (tab.selects->delay <= std::chrono::nanoseconds::zero()) {
    select(tab);
    return;
  }
  later(now + std::chrono::duration_cast<std::chrono::system_clock::duration>(tab.selects->delay),
        [tab = &tab](SimulatedTree& tree) { tree.select(*tab); });
}

void SimulatedTree::select(SimulatedElement& tab) {
  SimulatedElement* group = tab.parent;
  SimulatedElement* body = find(tab.selects->body);
  // May run from the queue, so it rechecks that the group is still on screen. Removing bodies
  // again clears another tab's body drawn during the delay: with two delayed tab presses, the
  // second to apply wins.
  if (group == nullptr || body == nullptr || !group->onScreen) {
    return;
  }
  removeBodies(*group);
  // Every radio button in the group is set: 1 for this tab and 0 for the rest.
  for (SimulatedElement* child : group->children) {
    if (hasRole(*child, "AXRadioButton")) {
      child->value = std::int64_t{child == &tab ? 1 : 0};
    }
  }
  body->parent = group;
  group->children.push_back(body);
  setOnScreen(*body, true);
  restoreFocus(&tab);
}

void SimulatedTree::removeBodies(SimulatedElement& group) {
  auto& children = group.children;
  for (auto it = children.begin(); it != children.end();) {
    // Only scroll areas the group owns are dropped; a referenced one stays attached.
    if (hasRole(**it, "AXScrollArea") && (*it)->parent == &group) {
      setOnScreen(**it, false);
      it = children.erase(it);
    } else {
      ++it;
    }
  }
  // Menus opened inside the old body went away with it.
  opened_.erase(std::remove_if(opened_.begin(), opened_.end(),
                               [](const Opened& opened) { return !opened.shown->onScreen; }),
                opened_.end());
}

// Closing -------------------------------------------------------------------------------------

void SimulatedTree::closeFrom(std::size_t index) {
  while (opened_.size() > index) {
    closeOne(opened_.size() - 1);
  }
}

void SimulatedTree::closeOne(std::size_t index) {
  // Copied because the erase would invalidate a reference into opened_. A window leaves windows_
  // and the application's children; any other shown element is unlinked from its opener.
  const Opened closing = opened_[index];
  opened_.erase(opened_.begin() + static_cast<std::ptrdiff_t>(index));
  SimulatedElement& shown = *closing.shown;
  if (isWindow(shown)) {
    std::erase(windows_, &shown);
    std::erase(application_->children, &shown);
  } else if (closing.opener != nullptr) {
    std::erase(closing.opener->children, &shown);
  }
  setOnScreen(shown, false);
  // Focus moves only if it went off screen: to this entry's returnFocus when that is still on
  // screen, otherwise to nothing.
  restoreFocus(closing.returnFocus);
}

void SimulatedTree::closeMenus() {
  // Closes menus and menu windows one at a time from the top; popovers and dialogs stay on the
  // stack, even those above a closed menu.
  for (std::size_t i = opened_.size(); i-- > 0;) {
    if (isMenu(*opened_[i].shown)) {
      closeOne(i);
    }
  }
}

void SimulatedTree::closeAround(const SimulatedElement& element) {
  // Closes the topmost stack entry that holds the element, together with every entry above it.
  for (std::size_t i = opened_.size(); i-- > 0;) {
    if (contains(*opened_[i].shown, element)) {
      closeFrom(i);
      return;
    }
  }
}

bool SimulatedTree::isMenu(const SimulatedElement& shown) const {
  // A window that is not a dialog counts as a menu window.
  return hasRole(shown, "AXMenu") || (isWindow(shown) && !isDialog(shown));
}

// The tree ------------------------------------------------------------------------------------

bool SimulatedTree::contains(const SimulatedElement& root, const SimulatedElement& element) const {
  // Owners form a tree, so the walk up ends; the bound only guards against a broken move.
  const SimulatedElement* current = &element;
  // elements_ does not hold the application element, so with 3 made elements the loop checks at
  // most 4 nodes: enough for a chain of all of them plus the application.
  for (std::size_t steps = 0; current != nullptr && steps <= elements_.size(); ++steps) {
    if (current == &root) {
      return true;
    }
    current = current->parent;
  }
  return false;
}

void SimulatedTree::setOnScreen(SimulatedElement& root, bool onScreen) {
  // Only owned children are walked: references elsewhere in the tree keep their own state.
  std::vector<SimulatedElement*> stack{&root};
  while (!stack.empty()) {
    SimulatedElement* element = stack.back();
    stack.pop_back();
    if (onScreen && !element->onScreen) {
      // E.g. a menu shown, closed and shown again goes from generation 0 to 1; the first showing
      // leaves it at 0.
      element->generation += element->shownBefore ? 1 : 0;
      element->shownBefore = true;
    }
    element->onScreen = onScreen;
    for (SimulatedElement* child : element->children) {
      // Children already in the wanted state are not pushed again, and references are not walked.
      if (child->parent == element && child->onScreen != onScreen) {
        stack.push_back(child);
      }
    }
  }
}

void SimulatedTree::restoreFocus(SimulatedElement* fallback) {
  if (focus_ != nullptr && !focus_->onScreen) {
    // The fallback must itself be on screen; otherwise nothing has focus.
    focus_ = fallback != nullptr && fallback->onScreen ? fallback : nullptr;
  }
}

void SimulatedTree::later(TimePoint due, std::function<void(SimulatedTree&)> apply) {
  // pendingCount_ gives each entry an order, so entries due at the same time run in the order they
  // were queued.
  pending_.push_back({due, pendingCount_++, std::move(apply)});
}

// Runs the due entries one at a time, earliest due first, and rescans after each one because an
// applied change may queue more. An entry queued at or before now runs in the same call.
void SimulatedTree::applyDue(TimePoint now) {
  for (;;) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->due <= now && (next == pending_.end() || it->due < next->due ||
                             (it->due == next->due && it->order < next->order))) {
        next = it;
      }
    }
    if (next == pending_.end()) {
      return;
    }
    // The callback is moved out and erased before it runs, so it can add to pending_ without
    // disturbing the scan.
    auto apply = std::move(next->apply);
    pending_.erase(next);
    apply(*this);
  }
}

}  // namespace velmora::desktop
