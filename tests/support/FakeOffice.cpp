/*
 * Stands in for one Office process over accessibility: FakeOffice builds a small tree of FakeNodes
 * whose attributes are closures that read the office's focus, menu and dialog state at the moment
 * of each read. Every node holds a reference to the office's `answers` flag, so clearing it makes
 * all reads and focus requests fail at once. Focusing the document cell is the only write that
 * changes state. FakeOfficeAccessibility keeps one office per process id and records every
 * requested time-out.
 */
#include "support/FakeOffice.h"

#include <functional>

namespace velmora::testing {

// An element whose attributes are read through functions, so that they follow the window's state.
class FakeNode final : public AccessibilityNode {
 public:
  using Read = std::function<std::optional<AttributeValue>()>;

  // The reference ties the node to the owning office's `answers` field, so the node must not
  // outlive that office.
  explicit FakeNode(const bool& answers) : answers_(answers) {}

  std::map<std::string, Read, std::less<>> reads;
  std::function<void()> onFocus;

  // Checks run in this order: no answer gives cannotComplete before anything else; an attribute
  // with no read gives attributeUnsupported; a read that yields nothing, such as AXParent after
  // the parent is gone, gives failure.
  AccessibilityResult<AttributeValue> copyAttribute(std::string_view attribute) override {
    if (!answers_) {
      return AccessibilityError::cannotComplete;
    }
    const auto found = reads.find(attribute);
    if (found == reads.end()) {
      return AccessibilityError::attributeUnsupported;
    }
    if (auto value = found->second()) {
      return *value;
    }
    return AccessibilityError::failure;
  }

  // Only AXFocused on a node that has onFocus can be set; the value passed is ignored, so setting
  // it to false focuses just the same.
  std::optional<AccessibilityError> setAttribute(std::string_view attribute,
                                                 const AttributeValue&) override {
    if (!answers_) {
      return AccessibilityError::cannotComplete;
    }
    if (attribute != "AXFocused" || !onFocus) {
      return AccessibilityError::attributeUnsupported;
    }
    onFocus();
    return std::nullopt;
  }

  std::optional<AccessibilityError> perform(std::string_view) override {
    return AccessibilityError::actionUnsupported;
  }

  // Only the very same FakeNode object counts as the same element.
  bool isSameElement(const AccessibilityNode& other) const override { return this == &other; }

 private:
  const bool& answers_;
};

namespace {

// The lambda keeps its own copy of the value, so every read gives the value as it was passed here.
FakeNode::Read constant(AttributeValue value) {
  return [value] { return std::optional<AttributeValue>(value); };
}

}  // namespace

// The tree is app → window (tab group → ribbon button, layout area → cell, text field), app → menu
// window → menu item, and app → dialog → OK button.
FakeOffice::FakeOffice(std::string name, const Clock& clock, EventLog& log)
    : name_(std::move(name)), clock_(clock), log_(log) {
  app_ = node("AXApplication");
  window_ = node("AXWindow", "AXStandardWindow");
  tabGroup_ = node("AXTabGroup");
  ribbonButton_ = node("AXRadioButton");
  layoutArea_ = node("AXLayoutArea");
  cell_ = node("AXCell");
  textField_ = node("AXTextField");
  menuWindow_ = node("AXWindow", "AXUnknown");
  menuItem_ = node("AXMenuItem");
  dialog_ = node("AXWindow", "AXDialog");
  auto okButton = node("AXButton");
  // No member names the OK button; nodes_ keeps it alive.
  okButton->reads["AXTitle"] = constant(std::string("OK"));

  adopt(app_, window_);
  adopt(window_, tabGroup_);
  adopt(tabGroup_, ribbonButton_);
  adopt(window_, layoutArea_);
  adopt(layoutArea_, cell_);
  adopt(window_, textField_);
  adopt(app_, menuWindow_);
  adopt(menuWindow_, menuItem_);
  adopt(app_, dialog_);
  adopt(dialog_, okButton);

  // These reads consult the office on each call, so AXWindows lists the menu window only while
  // menuIsOpen() and the dialog only while dialogOpen is set.
  app_->reads["AXMainWindow"] = [this] { return std::optional<AttributeValue>(Element(window_)); };
  app_->reads["AXFocusedUIElement"] = [this] {
    return std::optional<AttributeValue>(Element(focusedNode()));
  };
  app_->reads["AXWindows"] = [this] {
    std::vector<Element> windows{Element(window_)};
    if (menuIsOpen()) {
      windows.emplace_back(menuWindow_);
    }
    if (dialogOpen) {
      windows.emplace_back(dialog_);
    }
    return std::optional<AttributeValue>(windows);
  };
  // The cell is the only node given onFocus, so setting AXFocused on any other node is refused.
  cell_->onFocus = [this] {
    focus = Focus::document;
    log_.add(name_ + ": focus document");
  };
}

// Every node shares the office's `answers` flag and is owned by nodes_; with an empty subrole no
// AXSubrole read is added, so reading it gives attributeUnsupported.
std::shared_ptr<FakeNode> FakeOffice::node(std::string role, std::string subrole) {
  auto made = std::make_shared<FakeNode>(answers);
  made->reads["AXRole"] = constant(std::move(role));
  if (!subrole.empty()) {
    made->reads["AXSubrole"] = constant(std::move(subrole));
  }
  nodes_.push_back(made);
  return made;
}

// Parent and child see each other only through weak pointers, so their closures form no ownership
// cycle; nodes_ owns both.
void FakeOffice::adopt(const std::shared_ptr<FakeNode>& parent,
                       const std::shared_ptr<FakeNode>& child) {
  std::weak_ptr<FakeNode> weakParent = parent;
  child->reads["AXParent"] = [weakParent]() -> std::optional<AttributeValue> {
    if (auto held = weakParent.lock()) {
      return Element(held);
    }
    return std::nullopt;
  };
  // `previous` is a copy of the current read, taken before it is replaced, so the new read wraps
  // it rather than calling itself; each adopt appends one child, so children come in adoption
  // order, e.g. the window's are tab group, layout area, text field.
  auto previous = parent->reads.contains("AXChildren") ? parent->reads["AXChildren"]
                                                       : constant(std::vector<Element>{});
  std::weak_ptr<FakeNode> weakChild = child;
  parent->reads["AXChildren"] = [previous, weakChild]() -> std::optional<AttributeValue> {
    // The chain ends in the constant empty vector, so every read in it yields a vector.
    auto children = std::get<std::vector<Element>>(*previous());
    children.emplace_back(weakChild.lock());
    return children;
  };
}

void FakeOffice::openMenu() {
  // Clearing the close time means a menu reopened before its delay ran out stays open.
  menuOpen_ = true;
  menuClosesAt_.reset();
}

// Does nothing once the menu is closed, including after its close time has passed.
void FakeOffice::closeMenuAfter(std::chrono::nanoseconds delay) {
  if (!menuIsOpen()) {
    return;
  }
  menuClosesAt_ =
      clock_.now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(delay);
  // Focus moves to the ribbon at once, but focusedNode() keeps returning the menu item until the
  // close time.
  focus = Focus::ribbon;
}

bool FakeOffice::menuIsOpen() const {
  // menuOpen_ stays true after a delayed close; the clock decides instead: closeMenuAfter(100ms)
  // at time t leaves the menu open at t+99ms and closed from t+100ms, since the comparison is
  // strict.
  return menuOpen_ && (!menuClosesAt_ || clock_.now() < *menuClosesAt_);
}

std::shared_ptr<FakeNode> FakeOffice::focusedNode() const {
  // An open menu takes the keyboard whatever `focus` says.
  if (menuIsOpen()) {
    return menuItem_;
  }
  switch (focus) {
    case Focus::document:
      return cell_;
    case Focus::textField:
      return textField_;
    case Focus::ribbon:
      return ribbonButton_;
  }
  // A Focus value outside the three cases falls back to the document cell.
  return cell_;
}

Element FakeOffice::applicationElement() const {
  return Element(app_);
}

FakeOffice& FakeOfficeAccessibility::add(ProcessId pid, std::string name) {
  // Adding a pid that is already there replaces its office.
  auto& office = offices_[pid];
  office = std::make_unique<FakeOffice>(std::move(name), clock_, log_);
  return *office;
}

Element FakeOfficeAccessibility::applicationElement(ProcessId pid,
                                                    std::chrono::duration<double> timeout) {
  // The time-out is recorded in seconds on every call, also for unknown pids, which get an empty
  // Element.
  timeouts.push_back(timeout.count());
  const auto found = offices_.find(pid);
  return found == offices_.end() ? Element{} : found->second->applicationElement();
}

}  // namespace velmora::testing
