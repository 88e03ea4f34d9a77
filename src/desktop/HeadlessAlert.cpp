/*
 * Builds the alert's window on its first run and shows it modal: a vertical stack of the bold
 * message, the informative text, the accessory view and a row of buttons, sized to fit and
 * centred. Each button's action ends the alert with a response drawn from its position among the
 * buttons. Ending hides the window, tells the window system the alert stopped and hands the
 * response to the main thread's queue, so the caller's callback runs later rather than inside the
 * button's action. The callback stored by runModal is the running state that end and isRunning
 * test.
 */
#include "desktop/HeadlessAlert.h"

#include <algorithm>

#include "desktop/HeadlessWindowSystem.h"

namespace velmora::desktop {

namespace {

// The texts take at least this width, however narrow the accessory view and the buttons.
constexpr double kNarrowest = 260;
// The margin on all four sides of the content; the window starts 260 + 2 × 20 = 300 wide before it
// fits its content.
constexpr double kInset = 20;
constexpr double kButtonSpacing = 12;

}  // namespace

HeadlessAlert::HeadlessAlert(HeadlessWindowSystem& system) : system_(system) {}

HeadlessAlert::~HeadlessAlert() {
  // The window system hears alertStopped here whether or not the alert still runs, besides the
  // call that end makes.
  system_.alertStopped(this);
}

std::shared_ptr<Button> HeadlessAlert::addButton(std::string title) {
  auto button = system_.makeButton(ButtonKind::push, std::move(title));
  // The position fixes both the default and the response: the first button gets Return and
  // alertFirstButtonReturn, the third gets alertFirstButtonReturn + 2.
  const std::size_t index = buttons_.size();
  if (index == 0) {
    button->setKeyEquivalent(KeyEquivalent::returnKey);
  }
  // The action holds the alert by pointer and the index by value.
  button->setAction(
      [this, index] { end(alertFirstButtonReturn + static_cast<ModalResponse>(index)); });
  buttons_.push_back(button);
  return button;
}

void HeadlessAlert::runModal(std::function<void(ModalResponse)> returned) {
  if (buttons_.empty()) {
    // Added as the first button, the OK button also takes Return and becomes the default.
    addButton("OK");  // an alert without buttons gets the system's OK
  }
  // Stored before the window shows, so isRunning is already true and end accepts a click from this
  // point.
  returned_ = std::move(returned);
  // Later runs reuse this window and its layout, so texts, buttons or an accessory changed after
  // the first run are not laid out again.
  if (!window_) {
    WindowOptions options;
    options.contentRect = {0, 0, kNarrowest + 2 * kInset, 100};
    options.level = windowLevel::modalPanel;
    options.backgroundColor = SystemColor::windowBackground;
    window_ = system_.makeWindow(options);
    window_->setContentView(layOut());
    // The 100-point height is only a start; fitting resizes the window to the stack's own size.
    window_->fitToContent();
    window_->center();
  }
  window_->makeKeyAndOrderFront();
  // Called after the window is key, once the alert is on screen and its callback is stored.
  system_.alertRuns(this);
}

std::shared_ptr<StackView> HeadlessAlert::layOut() {
  double width = kNarrowest;
  if (accessory_) {
    // The texts wrap at the wider of 260 and the accessory: an accessory 400 wide gives texts 400
    // wide.
    width = std::max(width, accessory_->frame().width());
  }
  auto message = system_.makeWrappingLabel(messageText_);
  message->setFont(Font{13, FontWeight::bold});
  message->setFixedWidth(width);
  auto informative = system_.makeWrappingLabel(informativeText_);
  informative->setFont(Font{11, FontWeight::regular});
  informative->setFixedWidth(width);

  auto content = system_.makeStackView(StackOrientation::vertical);
  content->setAlignment(StackAlignment::leading);
  content->setSpacing(8);
  content->setEdgeInsets({kInset, kInset, kInset, kInset});
  content->addArrangedSubview(message);
  content->addArrangedSubview(informative);
  // Gaps are 8 between stacked items, 14 after the informative text and 18 after the accessory.
  content->setCustomSpacing(14, *informative);
  if (accessory_) {
    // The accessory view keeps the size its owner gave its frame.
    auto holder = std::make_shared<View>();
    // The holder's fixed size stops the stack from stretching or squeezing the accessory, which
    // fills it with no insets.
    holder->setFixedWidth(accessory_->frame().width());
    holder->setFixedHeight(accessory_->frame().height());
    holder->addSubview(accessory_, EdgeInsets{});
    content->addArrangedSubview(holder);
    content->setCustomSpacing(18, *holder);
  }
  auto row = buttonRow(width);
  content->addArrangedSubview(row);
  return content;
}

// The buttons from right to left in the order they were added, so that the default one stands
// at the right edge.
std::shared_ptr<StackView> HeadlessAlert::buttonRow(double width) {
  auto row = system_.makeStackView(StackOrientation::horizontal);
  row->setSpacing(kButtonSpacing);
  // The stretching spare view takes the slack at the left, pushing the buttons against the right
  // edge.
  auto spare = std::make_shared<View>();
  spare->setStretches(true);
  row->addArrangedSubview(spare);
  // Buttons added as A, B, C stand as spare, C, B, A, leaving the first-added, default A
  // rightmost.
  for (auto button = buttons_.rbegin(); button != buttons_.rend(); ++button) {
    row->addArrangedSubview(*button);
  }
  // The row spans at least the text width; when the buttons need more, it grows past it instead of
  // clipping them.
  row->setFixedWidth(std::max(width, row->fittingSize().width));
  return row;
}

void HeadlessAlert::end(ModalResponse response) {
  // Without a stored callback the alert is not running, so a second click or an abort after the
  // end does nothing.
  if (!returned_) {
    return;
  }
  std::function<void(ModalResponse)> returned = std::move(returned_);
  // Cleared before anything else, so isRunning is false by the time the callback runs and a
  // re-entrant end returns early.
  returned_ = nullptr;
  window_->orderOut();
  system_.alertStopped(this);
  system_.mainThread().post([returned = std::move(returned), response] { returned(response); });
}

}  // namespace velmora::desktop
