#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/HeadlessAlert.h"
#include "desktop/HeadlessWindow.h"
#include "desktop/PangoFonts.h"
#include "platform/DisplaySettings.h"
#include "platform/Executor.h"
#include "platform/GraphicsContext.h"
#include "platform/Screens.h"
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
  std::shared_ptr<TextField> makeTextField() override;
  ScrollableTextView makeScrollableTextView() override;
  std::shared_ptr<Button> makeButton(ButtonKind kind, std::string title) override;
  std::shared_ptr<StackView> makeStackView(StackOrientation orientation) override;
  std::unique_ptr<Alert> makeAlert() override;
  void activateIgnoringOtherApps() override;
  void abortModal() override;
  Color color(SystemColor color, Appearance appearance) const override;
  std::shared_ptr<PopUpButton> makePopUpButton() override;
  std::shared_ptr<GridView> makeGridView() override;
  std::shared_ptr<ImageView> makeImageView(SharedImage image) override;
  std::shared_ptr<View> makeSeparator() override;
  std::unique_ptr<TabViewController> makeTabViewController() override;
  SharedImage systemSymbolImage(std::string_view name) const override;

  // The alert running modally, if any: the one shown last of those still waiting for a button.
  HeadlessAlert* runningAlert() const { return alerts_.empty() ? nullptr : alerts_.back(); }
  // Runs with each alert as it starts running, once it is on screen.
  std::function<void(HeadlessAlert&)> onAlertRuns;

  // Whether the program is the active application: since it last activated itself, until another
  // application was made active.
  bool isActive() const { return isActive_; }
  void resignActive() { isActive_ = false; }
  int activationCount() const { return activationCount_; }
  // The window that has the keyboard; none when it went off screen.
  HeadlessWindow* keyWindow() const { return keyWindow_; }
  // Where windows are centred; without screens a window stays where it is.
  void setScreens(const Screens* screens) { screens_ = screens; }
  std::optional<Screen> mainScreen() const;
  Point mouseLocation() const override { return mouse_; }
  // The simulated mouse moves only when a test or the program moves it.
  void moveMouse(Point location) { mouse_ = location; }

  // Every window alive, in the order they were made.
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  // The windows on screen, from back to front.
  std::vector<HeadlessWindow*> visibleWindows() const;

  // Draws the windows on screen that meet the area (global coordinates), back to front, into a
  // context whose user-space origin is the area's lower-left corner; a titled window with its
  // title bar above its content, as its own picture has it.
  void drawArea(GraphicsContext& context, const Rect& area) const;
  // A titled window is drawn with its title bar above its content.
  bool saveWindowPng(HeadlessWindow& window, const std::filesystem::path& file,
                     double scale = 1) const;
  static constexpr double titleBarHeight = 28;
  // The title bar's height over the window's content, a toolbar of tabs included.
  static double titleAreaHeight(const HeadlessWindow& window);

  Timers& timers() const { return timers_; }
  Executor& mainThread() const { return mainThread_; }
  const DisplaySettings& display() const { return display_; }
  const PangoFonts& fonts() const override { return fonts_; }

 private:
  friend class HeadlessWindow;
  friend class HeadlessAlert;
  // An alert starts running (it goes on top of those already running) or stops.
  void alertRuns(HeadlessAlert* alert);
  void alertStopped(HeadlessAlert* alert) { std::erase(alerts_, alert); }
  void bringToFront(HeadlessWindow* window);
  void takeOff(HeadlessWindow* window);
  void forget(HeadlessWindow* window);
  void makeKey(HeadlessWindow* window) { keyWindow_ = window; }
  void drawTitleBar(GraphicsContext& context, const HeadlessWindow& window) const;

  Timers& timers_;
  Executor& mainThread_;
  const DisplaySettings& display_;
  const PangoFonts& fonts_;
  std::vector<HeadlessWindow*> windows_;
  // Ordered-in windows, each once, most recently ordered front last.
  std::vector<HeadlessWindow*> ordered_;
  Point mouse_;
  HeadlessWindow* keyWindow_ = nullptr;
  std::vector<HeadlessAlert*> alerts_;
  const Screens* screens_ = nullptr;
  bool isActive_ = false;
  int activationCount_ = 0;
};

}  // namespace velmora::desktop
