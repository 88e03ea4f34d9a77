#pragma once

#include <string>
#include <vector>

#include "desktop/sim/FixtureDesk.h"

namespace velmora::desktop {

// One dialog of the example Excel window: the window of subrole "AXDialog" and the elements it
// brings on screen later (tab panes, pop-up menus, a dialog its button opens), all with ids that
// begin with the window's id.
struct ExampleDialog {
  FixtureElement window;
  std::vector<FixtureElement> offscreen;
};

// The title of the dialog that a command ending in "..." opens: its name without the dots, or the
// title Excel gives it ("Custom Sort..." opens "Sort").
std::string dialogTitleFor(const std::string& commandName);

// The dialog of that title. "Paste Special", "Go to", "Go to Special", "Format Cells", "Zoom",
// "Sort", "Data Validation" and "New Name" have the controls Excel shows; any other title gives a
// dialog with an OK and a Cancel button.
ExampleDialog exampleDialog(const std::string& title, const std::string& id);

}  // namespace velmora::desktop
