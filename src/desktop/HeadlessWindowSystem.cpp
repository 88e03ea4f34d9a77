#include "desktop/HeadlessWindowSystem.h"

#include <algorithm>

#include "desktop/HeadlessLabel.h"
#include "desktop/HeadlessVisualEffectView.h"
#include "desktop/ImageCanvas.h"

namespace velmora::desktop {

HeadlessWindowSystem::HeadlessWindowSystem(Timers& timers, Executor& mainThread,
                                           const DisplaySettings& display, const PangoFonts& fonts)
    : timers_(timers), mainThread_(mainThread), display_(display), fonts_(fonts) {}

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

std::unique_ptr<Window> HeadlessWindowSystem::makeWindow(const WindowOptions& options) {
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

std::vector<HeadlessWindow*> HeadlessWindowSystem::visibleWindows() const {
  std::vector<HeadlessWindow*> visible = ordered_;
  std::stable_sort(visible.begin(), visible.end(), [](HeadlessWindow* a, HeadlessWindow* b) {
    return a->options().level < b->options().level;
  });
  return visible;
}

void HeadlessWindowSystem::drawArea(GraphicsContext& context, const Rect& area) const {
  for (HeadlessWindow* window : visibleWindows()) {
    if (window->frame().intersection(area).isEmpty()) {
      continue;
    }
    context.saveState();
    context.translateBy(window->frame().minX() - area.minX(), window->frame().minY() - area.minY());
    window->render(context);
    context.restoreState();
  }
}

bool HeadlessWindowSystem::saveWindowPng(HeadlessWindow& window, const std::filesystem::path& file,
                                         double scale) const {
  if (window.frame().isEmpty()) {
    return false;
  }
  ImageCanvas canvas(window.frame().size, scale, fonts_);
  window.render(canvas.context());
  return canvas.writePng(file);
}

void HeadlessWindowSystem::bringToFront(HeadlessWindow* window) {
  takeOff(window);
  ordered_.push_back(window);
}

void HeadlessWindowSystem::takeOff(HeadlessWindow* window) {
  std::erase(ordered_, window);
}

void HeadlessWindowSystem::forget(HeadlessWindow* window) {
  takeOff(window);
  std::erase(windows_, window);
}

}  // namespace velmora::desktop
