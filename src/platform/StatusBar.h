#pragma once

#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Menu.h"

namespace velmora {

// The button that shows a status item in the menu bar.
class StatusBarButton {
 public:
  virtual ~StatusBarButton() = default;
  virtual void setImage(SharedImage image) = 0;
  virtual void setTitle(std::string title) = 0;
  virtual void setToolTip(std::string toolTip) = 0;
};

// An item of the system's status bar: its button and the menu it opens when clicked. It stays in
// the menu bar as long as its owner keeps it.
class StatusItem {
 public:
  virtual ~StatusItem() = default;
  // Absent when the system gives the item no button.
  virtual StatusBarButton* button() = 0;
  virtual void setMenu(std::shared_ptr<Menu> menu) = 0;
};

// The length of a status item that fits its content.
inline constexpr double variableStatusItemLength = -1;

// The system's status bar, at the right of the menu bar.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual std::unique_ptr<StatusItem> makeStatusItem(double length) = 0;
};

}  // namespace velmora
