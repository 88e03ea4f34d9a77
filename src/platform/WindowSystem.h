#pragma once

#include <memory>

#include "platform/Window.h"

namespace velmora {

// Makes the program's windows. A window lives as long as its owner keeps it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual std::unique_ptr<Window> makeWindow(const WindowOptions& options) = 0;
};

}  // namespace velmora
