/*
 * Implements the headless window system: factories that build the headless controls, all sharing
 * one fonts object, plus the bookkeeping that windows report back to. windows_ lists each window
 * it made, ordered_ the shown ones from back to front, and keyWindow_ the key one. A window moves
 * itself to the front through bringToFront, leaves the order through takeOff, and leaves both
 * lists through forget in its destructor. Drawing composes the shown windows by level, adding a
 * title bar and, for tab-view content, a toolbar above each titled window's frame.
 */
#include "desktop/HeadlessWindowSystem.h"

#include <algorithm>

#include "desktop/HeadlessButton.h"
#include "desktop/HeadlessGridView.h"
#include "desktop/HeadlessImageView.h"
#include "desktop/HeadlessLabel.h"
#include "desktop/HeadlessPopUpButton.h"
#include "desktop/HeadlessStackView.h"
#include "desktop/HeadlessTabViewController.h"
#include "desktop/HeadlessTextField.h"
#include "desktop/HeadlessTextView.h"
#include "desktop/HeadlessVisualEffectView.h"
#include "desktop/ImageCanvas.h"
#include "desktop/SymbolImages.h"
#include "desktop/SystemColors.h"
#include "platform/Path.h"

namespace velmora::desktop {

HeadlessWindowSystem::HeadlessWindowSystem(Timers& timers, Executor& mainThread,
                                           const DisplaySettings& display, const PangoFonts& fonts)
    : timers_(timers), mainThread_(mainThread), display_(display), fonts_(fonts) {}

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

std::unique_ptr<Window> HeadlessWindowSystem::makeWindow(const WindowOptions& options) {
  // The list keeps a raw pointer while the caller owns the window; the window's destructor calls
  // forget to remove it.
  auto window = std::make_unique<HeadlessWindow>(*this, options);
  windows_.push_back(window.get());
  return window;
}

std::shared_ptr<VisualEffectView> HeadlessWindowSystem::makeVisualEffectView() {
  return std::make_shared<HeadlessVisualEffectView>();
}

std::shared_ptr<Label> HeadlessWindowSystem::makeLabel(std::string text) {
  return std::make_shared<HeadlessLabel>(fonts_, std::move(text));
}

std::shared_ptr<TextField> HeadlessWindowSystem::makeTextField() {
  return std::make_shared<HeadlessTextField>(fonts_);
}

ScrollableTextView HeadlessWindowSystem::makeScrollableTextView() {
  auto text = std::make_shared<HeadlessTextView>(fonts_);
  auto scroll = std::make_shared<HeadlessScrollView>(text);
  return {std::move(scroll), std::move(text)};
}

std::shared_ptr<Button> HeadlessWindowSystem::makeButton(ButtonKind kind, std::string title) {
  return std::make_shared<HeadlessButton>(fonts_, kind, std::move(title));
}

std::shared_ptr<StackView> HeadlessWindowSystem::makeStackView(StackOrientation orientation) {
  return std::make_shared<HeadlessStackView>(orientation);
}

std::unique_ptr<Alert> HeadlessWindowSystem::makeAlert() {
  return std::make_unique<HeadlessAlert>(*this);
}

void HeadlessWindowSystem::alertRuns(HeadlessAlert* alert) {
  // Erasing first keeps each alert in the list once and moves a rerun alert to the end.
  std::erase(alerts_, alert);
  alerts_.push_back(alert);
  if (onAlertRuns) {
    onAlertRuns(*alert);
  }
}

void HeadlessWindowSystem::abortModal() {
  if (HeadlessAlert* alert = runningAlert()) {
    alert->abort();
  }
}

void HeadlessWindowSystem::activateIgnoringOtherApps() {
  isActive_ = true;
  ++activationCount_;
}

Color HeadlessWindowSystem::color(SystemColor color, Appearance appearance) const {
  return systemColor(color, appearance);
}

std::shared_ptr<PopUpButton> HeadlessWindowSystem::makePopUpButton() {
  return std::make_shared<HeadlessPopUpButton>(fonts_);
}

std::shared_ptr<GridView> HeadlessWindowSystem::makeGridView() {
  return std::make_shared<HeadlessGridView>(fonts_);
}

std::shared_ptr<ImageView> HeadlessWindowSystem::makeImageView(SharedImage image) {
  return std::make_shared<HeadlessImageView>(std::move(image));
}

std::shared_ptr<View> HeadlessWindowSystem::makeSeparator() {
  return std::make_shared<HeadlessSeparator>();
}

std::unique_ptr<TabViewController> HeadlessWindowSystem::makeTabViewController() {
  return std::make_unique<HeadlessTabViewController>();
}

SharedImage HeadlessWindowSystem::systemSymbolImage(std::string_view name) const {
  return symbolImage(name);
}

namespace {

// A window has a toolbar only when its content view is a headless tab view whose controller still
// exists.
const HeadlessTabViewController* toolbarOf(const HeadlessWindow& window) {
  const auto* tabs = dynamic_cast<const HeadlessTabView*>(window.contentView());
  return tabs != nullptr ? tabs->controller() : nullptr;
}

}  // namespace

double HeadlessWindowSystem::titleAreaHeight(const HeadlessWindow& window) {
  // Untitled windows have no title area; titled ones add the title bar and, with a tab view, the
  // toolbar's height.
  if ((window.options().style & windowStyle::titled) == 0) {
    return 0;
  }
  return titleBarHeight +
         (toolbarOf(window) != nullptr ? HeadlessTabViewController::toolbarHeight : 0);
}

std::optional<Screen> HeadlessWindowSystem::mainScreen() const {
  // Without a screens source there is no main screen, so center leaves the window where it is.
  return screens_ != nullptr ? screens_->mainScreen() : std::nullopt;
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::visibleWindows() const {
  std::vector<HeadlessWindow*> visible = ordered_;
  // The stable sort by level keeps the back-to-front order within a level, so higher levels and
  // later-ordered windows draw last, on top.
  std::stable_sort(visible.begin(), visible.end(), [](HeadlessWindow* a, HeadlessWindow* b) {
    return a->options().level < b->options().level;
  });
  return visible;
}

void HeadlessWindowSystem::drawArea(GraphicsContext& context, const Rect& area) const {
  for (HeadlessWindow* window : visibleWindows()) {
    const Rect frame = window->frame();
    const double titleArea = titleAreaHeight(*window);
    // The title area sits above the frame, so the visibility test grows the frame upward by its
    // height.
    const Rect withTitle{frame.minX(), frame.minY(), frame.width(), frame.height() + titleArea};
    if (withTitle.intersection(area).isEmpty()) {
      continue;
    }
    context.saveState();
    // Moves the window's origin into the area's coordinates: a window at (100, 200) in an area
    // starting at (50, 50) draws at (50, 150).
    context.translateBy(frame.minX() - area.minX(), frame.minY() - area.minY());
    window->render(context);
    if (titleArea > 0) {
      // As in a picture of the window alone, and at the window's alpha.
      context.setAlpha(window->alpha());
      context.beginTransparencyLayer();
      drawTitleBar(context, *window);
      context.endTransparencyLayer();
    }
    context.restoreState();
  }
}

bool HeadlessWindowSystem::saveWindowPng(HeadlessWindow& window, const std::filesystem::path& file,
                                         double scale) const {
  if (window.frame().isEmpty()) {
    return false;
  }
  const bool titled = (window.options().style & windowStyle::titled) != 0;
  // The picture is taller than the frame by the title area, so the title bar drawn above the
  // content fits inside it.
  const Size size{window.frame().width(), window.frame().height() + titleAreaHeight(window)};
  ImageCanvas canvas(size, scale, fonts_);
  window.render(canvas.context());
  if (titled) {
    drawTitleBar(canvas.context(), window);
  }
  return canvas.writePng(file);
}

void HeadlessWindowSystem::drawTitleBar(GraphicsContext& context,
                                        const HeadlessWindow& window) const {
  const Appearance appearance = window.effectiveAppearance();
  const HeadlessTabViewController* toolbar = toolbarOf(window);
  const double toolbarHeight = toolbar != nullptr ? HeadlessTabViewController::toolbarHeight : 0;
  // The area starts at the window's height, just above the content in the window's coordinates,
  // with the toolbar at its bottom and the title bar above the toolbar.
  const Rect area{0, window.frame().height(), window.frame().width(), titleAreaHeight(window)};
  context.fill(Path::rect(area), isDark(appearance) ? Color::white(0.24) : Color::white(0.9));
  if (toolbar != nullptr) {
    toolbar->drawToolbar(context, {0, area.minY(), area.width(), toolbarHeight}, appearance,
                         fonts_);
  }
  const Rect bar{0, area.minY() + toolbarHeight, area.width(), titleBarHeight};
  // A one-point line along the bottom of the title area separates it from the content.
  context.fill(Path::rect({area.minX(), area.minY(), area.width(), 1}),
               isDark(appearance) ? Color::black(0.6) : Color::black(0.12));
  // The close, minimise and zoom buttons; only those the window's style has are coloured.
  const WindowStyle style = window.options().style;
  const Color colours[] = {{1, 0.37, 0.34, 1}, {1, 0.74, 0.18, 1}, {0.16, 0.78, 0.25, 1}};
  const bool present[] = {(style & windowStyle::closable) != 0,
                          (style & windowStyle::miniaturizable) != 0,
                          (style & windowStyle::resizable) != 0};
  for (int i = 0; i < 3; ++i) {
    // The lights are 12 points wide on a 20-point pitch starting at x 8 (so at 8, 28 and 48), and
    // centred vertically in the title bar.
    const Rect light{8.0 + 20.0 * i, bar.midY() - 6, 12, 12};
    context.fill(Path::roundedRect(light, 6, 6),
                 present[i] ? colours[i]
                            : (isDark(appearance) ? Color::white(1, 0.15) : Color::black(0.12)));
  }
  const Font font{13, FontWeight::semibold};
  const double width = fonts_.textWidth(window.title(), font);
  // The title is centred horizontally by its measured width and vertically on the bar's middle.
  context.drawText(
      StyledText{window.title(), font, systemColor(SystemColor::label, appearance), {}},
      {(bar.width() - width) / 2, bar.midY() - fonts_.lineHeight(font) / 2});
}

void HeadlessWindowSystem::bringToFront(HeadlessWindow* window) {
  // Erasing first keeps each window in the order only once, now frontmost.
  std::erase(ordered_, window);
  ordered_.push_back(window);
}

void HeadlessWindowSystem::takeOff(HeadlessWindow* window) {
  std::erase(ordered_, window);
  // A window taken off the screen can't stay key.
  if (keyWindow_ == window) {
    keyWindow_ = nullptr;
  }
}

void HeadlessWindowSystem::forget(HeadlessWindow* window) {
  takeOff(window);
  std::erase(windows_, window);
}

}  // namespace velmora::desktop
