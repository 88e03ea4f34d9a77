#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/View.h"

namespace velmora {

// A button that shows the chosen one of its items and opens a menu of all of them when clicked.
class PopUpButton : public View {
 public:
  // Adds items with these titles after the present ones; the first item of all is chosen.
  virtual void addItems(const std::vector<std::string>& titles) = 0;
  virtual const std::vector<std::string>& itemTitles() const = 0;
  virtual std::optional<std::size_t> indexOfSelectedItem() const = 0;
  // Chooses an item without running the action; an index beyond the items changes nothing.
  virtual void selectItem(std::size_t index) = 0;
  // What runs after the user chose an item from the menu.
  virtual void setAction(std::function<void()> action) = 0;
};

}  // namespace velmora
