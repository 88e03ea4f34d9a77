#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/HeadlessWindow.h"
#include "desktop/PangoFonts.h"
#include "platform/DisplaySettings.h"
#include "platform/Executor.h"
#include "platform/GraphicsContext.h"
#include "platform/WindowSystem.h"

namespace velmora::desktop {

// A window system without a display: windows live in memory, in front-to-back order by level
// and by when they were ordered in; animations run on the given main-thread timers; windows and
// screens can be drawn into images. It must outlive its windows.
class HeadlessWindowSystem final : public WindowSystem {
 public:
  HeadlessWindowSystem(Timers& timers, Executor& mainThread, const DisplaySettings& display,
                       const PangoFonts& fonts);
  ~HeadlessWindowSystem() override;
  HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
  HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;

  std::unique_ptr<Window> makeWindow(const WindowOptions& options) override;
  std::shared_ptr<VisualEffectView> makeVisualEffectView() override;
  std::shared_ptr<Label> makeLabel(std::string text) override;
  Point mouseLocation() const override { return mouse_; }
  // The simulated mouse moves only when a test or the program moves it.
  void moveMouse(Point location) { mouse_ = location; }

  // Every window alive, in the order they were made.
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  // The windows on screen, from back to front.
  std::vector<HeadlessWindow*> visibleWindows() const;

  // Draws the windows on screen that meet the area (global coordinates), back to front, into a
  // context whose user-space origin is the area's lower-left corner.
  void drawArea(GraphicsContext& context, const Rect& area) const;
  bool saveWindowPng(HeadlessWindow& window, const std::filesystem::path& file,
                     double scale = 1) const;

  Timers& timers() const { return timers_; }
  Executor& mainThread() const { return mainThread_; }
  const DisplaySettings& display() const { return display_; }
  const PangoFonts& fonts() const { return fonts_; }

 private:
  friend class HeadlessWindow;
  void bringToFront(HeadlessWindow* window);
  void takeOff(HeadlessWindow* window);
  void forget(HeadlessWindow* window);

  Timers& timers_;
  Executor& mainThread_;
  const DisplaySettings& display_;
  const PangoFonts& fonts_;
  std::vector<HeadlessWindow*> windows_;
  // Ordered-in windows, each once, most recently ordered front last.
  std::vector<HeadlessWindow*> ordered_;
  Point mouse_;
};

}  // namespace velmora::desktop
