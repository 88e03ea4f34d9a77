#pragma once

#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Label.h"
#include "platform/VisualEffectView.h"
#include "platform/Window.h"

namespace velmora {

// Makes the program's windows and the system's own views. A window lives as long as its owner
// keeps it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual std::unique_ptr<Window> makeWindow(const WindowOptions& options) = 0;
  virtual std::shared_ptr<VisualEffectView> makeVisualEffectView() = 0;
  virtual std::shared_ptr<Label> makeLabel(std::string text) = 0;
  // Where the mouse is, in global window-system coordinates (origin at the first screen's lower
  // left, y upwards).
  virtual Point mouseLocation() const = 0;
};

}  // namespace velmora
