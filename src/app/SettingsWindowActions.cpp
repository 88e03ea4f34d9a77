// The script's settings window: its tabs and controls used by their titles, the window closed or
// saved as a picture, the system's appearance switched, and what the window shows printed whenever
// that changes.
#include <iostream>

#include "app/SimulatedMac.h"
#include "desktop/HeadlessPopUpButton.h"
#include "desktop/HeadlessTabViewController.h"
#include "desktop/ViewSearch.h"

namespace velmora::app {
namespace {

// A checkbox as text: "[x] Title" when on and "[ ] Title" when off.
std::string box(const Button& button) {
  return (button.isOn() ? "[x] " : "[ ] ") + button.title();
}

// The General tab as the user reads it.
std::string describeGeneral(const GeneralPane& general) {
  // An empty index means nothing is chosen, which prints as "none".
  const auto chosen = general.letterSize()->indexOfSelectedItem();
  const auto& badges = general.letterPreview()->badges().badges();
  std::string size = chosen ? general.letterSize()->itemTitles()[*chosen] : "none";
  // The first badge's height is truncated toward zero, so a frame 18.7 high prints as 18.
  if (!badges.empty()) {
    size +=
        " (badges " + std::to_string(static_cast<int>(badges.front().frame.height())) + " high)";
  }
  return "    " + box(*general.startAtLogin()) + "\n      " + general.startAtLoginNote()->text() +
         "\n    Letter size: " + size + "\n    " + box(*general.controlKeys()) + "\n    " +
         box(*general.usageEvents()) + "\n";
}

// The About tab's texts and buttons, top to bottom.
std::string describeAbout(View& about) {
  std::string shown = "   ";
  // Only labels and buttons are listed, in subview order. Borderless buttons show as <Title> and
  // others as [Title]; any other view is skipped.
  for (const auto& view : about.subviews()) {
    if (const auto* label = dynamic_cast<const Label*>(view.get())) {
      shown += " " + label->text();
    } else if (const auto* button = dynamic_cast<const Button*>(view.get())) {
      shown += button->bezelStyle() == BezelStyle::borderless ? " <" + button->title() + ">"
                                                              : " [" + button->title() + "]";
    }
  }
  return shown + "\n";
}

}  // namespace

bool SimulatedMac::settingsAction(const ScriptAction& action) {
  // The appearance can be switched whether or not the settings window is shown, so this comes
  // before the visibility test.
  if (action.verb == "appearance" && (action.what == "dark" || action.what == "light")) {
    display_.setAppearance(action.what == "dark" ? Appearance::dark : Appearance::light);
    return true;
  }
  SettingsWindow& settings = velmora_->delegate.settingsWindow;
  // Every later settings action needs the window on screen. Returning false lets the groups after
  // this one in act try the words.
  if (!settings.window().isVisible()) {
    return false;
  }
  auto& window = dynamic_cast<desktop::HeadlessWindow&>(settings.window());
  auto& tabs = dynamic_cast<desktop::HeadlessTabViewController&>(settings.tabs().tabs());
  if (action.verb == "tab" && !action.rest.empty()) {
    // A tab that does not exist is reported, but the action still counts as handled.
    if (!tabs.clickItem(action.rest)) {
      std::cout << "  the settings have no tab \"" << action.rest << "\"\n";
    }
    return true;
  }
  if (action.verb == "click" && !action.rest.empty()) {
    // Buttons are searched only in the selected tab's pane. With no tab selected or no button of
    // that title, false leaves the words to later groups such as the keyboard's.
    const auto selected = tabs.selectedTabViewItemIndex();
    View* pane = selected ? tabs.tabViewItems()[*selected].viewController->view().get() : nullptr;
    Button* button = pane ? desktop::findButton(*pane, action.rest) : nullptr;
    if (button == nullptr) {
      return false;
    }
    button->performClick();
    return true;
  }
  if (action.verb == "letter" && action.what.starts_with("size ")) {
    auto& popUp = dynamic_cast<desktop::HeadlessPopUpButton&>(*settings.general().letterSize());
    const std::string title = action.rest.substr(std::string("size ").size());
    // A General pane whose view is not loaded is reported just like a title the pop-up does not
    // offer.
    if (!settings.general().isViewLoaded() || !popUp.choose(title)) {
      std::cout << "  \"" << title << "\" is no letter size\n";
    }
    return true;
  }
  if (action.verb == "close" && action.what == "settings") {
    // Ordering the window out hides it, and printSettings then finds it invisible and prints the
    // closing line.
    window.orderOut();
    return true;
  }
  if (action.verb == "save" && action.what.starts_with("settings ")) {
    const std::string file = action.rest.substr(std::string("settings ").size());
    // The picture is saved at scale 2. A failure goes to standard error, but the action still
    // counts as handled.
    if (windows_.saveWindowPng(window, file, 2)) {
      std::cout << "  settings window saved to " << file << "\n";
    } else {
      std::cerr << "velmora: cannot write " << file << "\n";
    }
    return true;
  }
  return false;
}

void SimulatedMac::printSettings() {
  SettingsWindow& settings = velmora_->delegate.settingsWindow;
  std::string shown;
  if (settings.window().isVisible()) {
    const bool tookKeyboard =
        dynamic_cast<const desktop::HeadlessWindow&>(settings.window()).tookKeyboard();
    // The selected index is compared with the General tab's position; any other tab, or none
    // selected, is described as the About tab.
    const bool onGeneral = settings.tabs().tabs().selectedTabViewItemIndex() ==
                           static_cast<std::size_t>(SettingsWindow::Tab::general);
    shown =
        "  settings window: " + settings.window().title() +
        (tookKeyboard ? " (Velmora takes the keyboard)" : "") + "\n" +
        (onGeneral ? describeGeneral(settings.general()) : describeAbout(*settings.about().view()));
  }
  // An empty text means closed, so "settings window closed" prints once on the change, and
  // unchanged text prints nothing.
  printChange(shown, lastSettings_, "  settings window closed\n");
}

}  // namespace velmora::app
