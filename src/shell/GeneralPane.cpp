/*
 * Builds the General settings tab. The constructor makes the controls, loadView lays them out in a
 * two-column grid, and render fills them from the login items, the user defaults and the usage
 * service. Every control's action calls changed, which writes all four settings back from the
 * controls and then renders again, so the note and preview follow. The pane holds only its
 * controls and reads the settings each time.
 */
#include "shell/GeneralPane.h"

#include <cctype>

#include "engine/ControlKeys.h"
#include "engine/LetterSize.h"
#include "platform/GridView.h"
#include "platform/StackView.h"
#include "shell/StartAtLogin.h"

namespace velmora {

namespace {

constexpr double kNoteWidth = 280;
constexpr double kPaneWidth = 440;

const char* const kStartAtLoginOn =
    "On, so that the letters are there after a restart and updates arrive. macOS lists it under "
    "Login Items too.";
const char* const kStartAtLoginOff = "Off: after a restart, open Velmora from Applications.";
const char* const kControlKeysNote =
    "Excel for Mac takes the other Windows Ctrl combinations as they are. Without this, Ctrl+U "
    "edits the cell.";
const char* const kRibbonNote =
    "Tap ⌥ and type the Windows letters, for example H 1 for bold. Esc steps back one level. The "
    "same letters work in Word and PowerPoint.";
const char* const kPrivacyNote =
    "A random id, the version, whether Velmora started or stopped at once and why, is still "
    "running, was quit or ended, or ended badly, with the versions of macOS and Office, how long "
    "that run lasted, whether the permission was on then and whether macOS recorded a hang or a "
    "crash, and what the crash report names, and per day how often the letters ran a command in "
    "Excel, Word and PowerPoint, how often Ctrl+U was handed on, how often ⌥ was tapped there and "
    "a sequence left without a command, and whether the Accessibility permission was on. Nothing "
    "you type, and no file.";

// "small" as the menu shows it: "Small".
std::string capitalised(std::string_view text) {
  // Only the first byte is upper-cased, passed through unsigned char so bytes above 127 do not
  // reach toupper as negative values; an empty text comes back unchanged.
  std::string title(text);
  if (!title.empty()) {
    title.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(title.front())));
  }
  return title;
}

}  // namespace

// The controls exist from construction, so render and changed work before the view is loaded. Only
// the start-at-login note is made later, in loadView, which is why render checks it for null.
GeneralPane::GeneralPane(SettingsServices& services) : services_(services) {
  WindowSystem& windows = services_.windows;
  startAtLogin_ = windows.makeButton(ButtonKind::checkbox, "Start Velmora at login");
  letterSize_ = windows.makePopUpButton();
  letterPreview_ = std::make_shared<RibbonPreviewView>(windows);
  controlKeys_ = windows.makeButton(ButtonKind::checkbox, "Ctrl+U underlines, as on Windows");
  usageEvents_ = windows.makeButton(ButtonKind::checkbox, "Send anonymous usage events");
}

std::shared_ptr<Label> GeneralPane::note(std::string text) const {
  auto label = services_.windows.makeWrappingLabel(std::move(text));
  label->setFont(Font{11, FontWeight::regular});
  label->setTextColor(SystemColor::secondaryLabel);
  label->setFixedWidth(kNoteWidth);
  return label;
}

std::shared_ptr<View> GeneralPane::loadView() {
  WindowSystem& windows = services_.windows;
  // Made empty; render puts in the text that matches the login item's state.
  startAtLoginNote_ = note("");
  for (Button* control : {startAtLogin_.get(), controlKeys_.get(), usageEvents_.get()}) {
    control->setAction([this] { changed(); });
  }
  letterSize_->setAction([this] { changed(); });
  // Titles follow the order of LetterSize::allCases, so a menu item's index is the one changed()
  // looks up in allCases.
  std::vector<std::string> titles;
  for (LetterSize size : LetterSize::allCases) {
    titles.push_back(capitalised(size.storedText()));
  }
  letterSize_->addItems(titles);

  auto sizeStack = windows.makeStackView(StackOrientation::vertical);
  sizeStack->setAlignment(StackAlignment::leading);
  sizeStack->setSpacing(8);
  sizeStack->addArrangedSubview(letterSize_);
  sizeStack->addArrangedSubview(letterPreview_);

  auto grid = windows.makeGridView();
  grid->setColumnPlacement(0, GridCellPlacement::trailing);
  grid->setRowAlignment(GridRowAlignment::firstBaseline);
  grid->setRowSpacing(10);
  struct Row {
    const char* label;
    std::shared_ptr<View> control;
    double spaceBelow;
  };
  // A negative spaceBelow pulls a note up towards the checkbox above it (-6); 8 leaves a gap
  // before the next setting. Rows without a label get an empty first cell.
  const Row rows[] = {
      {"Startup:", startAtLogin_, -6},      {nullptr, startAtLoginNote_, 8},
      {"Letter size:", sizeStack, 0},       {"Shortcuts:", controlKeys_, -6},
      {nullptr, note(kControlKeysNote), 8}, {"On the ribbon:", note(kRibbonNote), 8},
      {"Privacy:", usageEvents_, -6},       {nullptr, note(kPrivacyNote), 0},
  };
  for (const Row& row : rows) {
    std::shared_ptr<View> label;
    if (row.label != nullptr) {
      label = windows.makeLabel(row.label);
    }
    grid->addRow({label, row.control});
    // numberOfRows() - 1 is the row just added, so each padding applies to its own row.
    grid->setBottomPadding(grid->numberOfRows() - 1, row.spaceBelow);
  }

  auto pane = windows.makeStackView(StackOrientation::vertical);
  pane->setEdgeInsets({20, 20, 20, 20});
  pane->setFixedWidth(kPaneWidth);
  pane->addArrangedSubview(grid);
  // Filled from the settings before the view is returned, so the controls never show their
  // built-in states.
  render();
  return pane;
}

void GeneralPane::render() {
  // The login items are asked anew on each render, not remembered from the last change.
  const bool startsAtLogin = StartAtLogin::isOn(services_.loginItems);
  startAtLogin_->setOn(startsAtLogin);
  if (startAtLoginNote_) {
    startAtLoginNote_->setText(startsAtLogin ? kStartAtLoginOn : kStartAtLoginOff);
  }
  const LetterSize size = LetterSize::current(services_.defaults);
  letterSize_->selectItem(static_cast<std::size_t>(size));
  letterPreview_->show(size);
  controlKeys_->setOn(ControlKeys::areAsOnWindows(services_.defaults));
  usageEvents_->setOn(services_.usage.isOn());
}

void GeneralPane::changed() {
  // The login item is touched only when the checkbox disagrees with it, because changed also runs
  // for the other three controls.
  if (startAtLogin_->isOn() != StartAtLogin::isOn(services_.loginItems)) {
    StartAtLogin::setOn(services_.loginItems, startAtLogin_->isOn());
  }
  const auto chosen = letterSize_->indexOfSelectedItem();
  // No selection, or an index beyond allCases, leaves the stored size as it is.
  if (chosen && *chosen < LetterSize::allCases.size()) {
    LetterSize::setCurrent(services_.defaults, LetterSize::allCases[*chosen]);
  }
  // The control-keys and usage settings are written on every change, even when only another
  // control moved.
  services_.defaults.set(std::string(ControlKeys::settingKey), PropertyValue{controlKeys_->isOn()});
  services_.usage.setOn(usageEvents_->isOn());
  // Reads everything back from the owners, so the note and the preview match what was stored.
  render();
}

}  // namespace velmora
