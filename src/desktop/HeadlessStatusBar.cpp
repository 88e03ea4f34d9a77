/*
 * Models status items with no display. An item holds the menu set on it and, separately, the menu
 * now open, so a menu replaced while open keeps showing until the next opening. choose and
 * pressKeyEquivalent search only the open menu and go through perform, which closes it before
 * running the action. HeadlessStatusBar wraps each item in Owned, which registers the item in a
 * list shared with the bar and removes it when destroyed, so items() lists the live items in order
 * of creation.
 */
#include "desktop/HeadlessStatusBar.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace velmora::desktop {
namespace {

const std::string& shownTitle(const MenuItem& item) {
  // An attributed title's text replaces the plain title, both for matching and for describe.
  return item.attributedTitle ? item.attributedTitle->text : item.title;
}

std::string lower(std::string text) {
  for (char& c : text) {
    // std::tolower needs a value representable as unsigned char, hence the casts.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

HeadlessStatusItem::HeadlessStatusItem(double length, bool hasButton) : length_(length) {
  if (hasButton) {
    button_ = std::make_unique<HeadlessStatusBarButton>();
  }
}

StatusBarButton* HeadlessStatusItem::button() {
  return button_.get();
}

const HeadlessStatusBarButton* HeadlessStatusItem::headlessButton() const {
  return button_.get();
}

bool HeadlessStatusItem::openMenu() {
  openMenu_ = menu_;
  return openMenu_ != nullptr;
}

bool HeadlessStatusItem::choose(const std::string& title) {
  if (!openMenu_) {
    return false;
  }
  for (const MenuItem& item : openMenu_->items) {
    // Separators are skipped, and of items with the same title the first one wins.
    if (!item.isSeparator && shownTitle(item) == title) {
      return perform(&item);
    }
  }
  return false;
}

bool HeadlessStatusItem::pressKeyEquivalent(const std::string& key) {
  if (!openMenu_) {
    return false;
  }
  for (const MenuItem& item : openMenu_->items) {
    // Key equivalents compare without case; an item without one never matches.
    if (!item.keyEquivalent.empty() && lower(item.keyEquivalent) == lower(key)) {
      return perform(&item);
    }
  }
  return false;
}

bool HeadlessStatusItem::perform(const MenuItem* item) {
  if (!item->isEnabled()) {
    return false;
  }
  // The menu closes before the action runs; the action may build a new menu meanwhile.
  const std::shared_ptr<Menu> keep = openMenu_;
  const std::function<void()> action = item->perform;
  openMenu_.reset();
  action();
  return true;
}

class HeadlessStatusBar::Owned final : public StatusItem {
 public:
  Owned(std::unique_ptr<HeadlessStatusItem> item,
        std::shared_ptr<std::vector<HeadlessStatusItem*>> items)
      : item_(std::move(item)), items_(std::move(items)) {
    // The list is shared, so either the bar or an Owned may be destroyed first.
    items_->push_back(item_.get());
  }
  ~Owned() override { std::erase(*items_, item_.get()); }
  StatusBarButton* button() override { return item_->button(); }
  void setMenu(std::shared_ptr<Menu> menu) override { item_->setMenu(std::move(menu)); }

 private:
  std::unique_ptr<HeadlessStatusItem> item_;
  std::shared_ptr<std::vector<HeadlessStatusItem*>> items_;
};

std::unique_ptr<StatusItem> HeadlessStatusBar::makeStatusItem(double length) {
  // Whether the item gets a button is decided from makesButtons_ as it stands when the item is
  // made.
  return std::make_unique<Owned>(std::make_unique<HeadlessStatusItem>(length, makesButtons_),
                                 items_);
}

std::vector<HeadlessStatusItem*> HeadlessStatusBar::items() const {
  // Returns a copy, so later item creation or destruction does not change a list already handed
  // out.
  return *items_;
}

std::string describe(const Menu& menu) {
  std::ostringstream text;
  for (const MenuItem& item : menu.items) {
    if (item.isSeparator) {
      text << "  ----\n";
      continue;
    }
    // Only an item whose state is on gets a check mark; every other state gets two spaces.
    text << (item.state == ControlState::on ? "✓ " : "  ") << shownTitle(item);
    if (!item.keyEquivalent.empty()) {
      std::string key = item.keyEquivalent;
      // The key equivalent is shown upper case.
      std::transform(key.begin(), key.end(), key.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      text << "  ⌘" << key;
    }
    if (item.attributedTitle && item.attributedTitle->isBold) {
      text << "  (bold)";
    }
    if (!item.isEnabled()) {
      text << "  (greyed)";
    }
    text << "\n";
  }
  return text.str();
}

}  // namespace velmora::desktop
