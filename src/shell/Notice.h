#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Executor.h"
#include "platform/Label.h"
#include "platform/Screens.h"
#include "platform/VisualEffectView.h"
#include "platform/WindowSystem.h"

namespace velmora {

// One short text shown for a few seconds in a small translucent panel at the top centre of the
// screen under the mouse, without taking the keyboard or the mouse from the application in
// front: why a tap of Option started nothing. Built once and shown again for each text; main
// thread only.
class Notice {
 public:
  // Builds the panel; shows nothing.
  Notice(WindowSystem& windows, const Screens& screens, Timers& mainTimers);
  ~Notice();
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

  // Shows the text for 4 s from now; a newer text replaces an older one at once, and only the
  // newest hide runs. Without any screen the text is dropped.
  void show(const std::string& text);

  const Window& window() const { return *window_; }
  const VisualEffectView& background() const { return *background_; }
  const Label& label() const { return *label_; }

 private:
  std::optional<Screen> screenUnderMouse() const;

  WindowSystem& windows_;
  const Screens& screens_;
  Timers& timers_;
  std::unique_ptr<Window> window_;
  std::shared_ptr<VisualEffectView> background_;
  std::shared_ptr<Label> label_;
  std::optional<TimerId> hiding_;
};

}  // namespace velmora
