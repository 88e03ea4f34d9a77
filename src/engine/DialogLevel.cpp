// An Excel dialog's level: its tab buttons numbered, the controls that Windows Excel letters with
// their table letters, and every other control with the first free letter of its name.
#include <algorithm>
#include <set>

#include "engine/Accessibility.h"
#include "engine/DialogControl.h"
#include "engine/Session.h"
#include "engine/UnicodeText.h"
#include "tables/DialogLetters.h"

namespace velmora {
namespace {

const std::vector<Shortcut>& entriesFor(const std::vector<std::string>& titles) {
  static const std::vector<Shortcut> none;
  for (const std::string& title : titles) {
    if (auto found = dialogs().find(composed(title)); found != dialogs().end()) {
      return found->second;
    }
  }
  return none;
}

const Shortcut* firstEntryNaming(const std::vector<Shortcut>& entries,
                                 const std::vector<std::string>& names) {
  for (const Shortcut& entry : entries) {
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return sameText(name, entry.name); })) {
      return &entry;
    }
  }
  return nullptr;
}

// The first letter or number of the name that no other control uses yet; empty when none is left.
std::string freeLetter(const std::string& name, std::set<std::string>& used) {
  for (std::string& character : upperCasedLettersAndNumbers(name)) {
    if (used.insert(character).second) {
      return character;
    }
  }
  return {};
}

}  // namespace

std::optional<Level> Session::dialogLevel(const Ribbon& ribbon) {
  if (office_ != OfficeApp::excel) {
    return std::nullopt;
  }
  return dialogLevel(ribbon, ribbon.frontDialog());
}

std::optional<Level> Session::dialogLevel(const Ribbon& ribbon, const Ribbon::Glance& glance) {
  if (office_ != OfficeApp::excel) {
    return std::nullopt;
  }
  return dialogLevel(ribbon, ribbon.frontDialog(glance));
}

std::optional<Level> Session::dialogLevel(const Ribbon& ribbon,
                                          std::optional<Ribbon::FrontDialog> dialog) {
  if (!dialog) {
    return std::nullopt;
  }
  const auto& entries = entriesFor(tableNamesOf(dialog->name));
  std::set<std::string> used;
  for (const Shortcut& entry : entries) {
    used.insert(composed(entry.keys));
  }

  Level level{{}, {}, true, [this] { postEscape(); }};
  int tabNumber = 0;
  for (DialogControl& control : DialogControl::all(std::move(dialog->children))) {
    std::string keys;
    if (control.isTab) {
      keys = std::to_string(++tabNumber);  // tab numbers are not reserved
    } else if (const Shortcut* entry = firstEntryNaming(entries, control.names)) {
      keys = entry->keys;
    } else {
      keys = freeLetter(control.names.front(), used);
    }
    if (keys.empty()) {
      continue;
    }
    const Rect badge = control.frame;
    level.hints.push_back(
        Hint{std::move(keys), badge, false, [this, control = std::move(control), ribbon] {
               return runDialogControl(control, ribbon);
             }});
  }
  return level;
}

// A button, box or pop-up button is pressed; a pop-up button's menu ends the sequence. An input
// named by a label takes the keyboard, which ends the sequence too.
std::optional<Level> Session::runDialogControl(const DialogControl& control, const Ribbon& ribbon) {
  if (!DialogControl::isPressed(role(control.target))) {
    setFocused(control.target);
    return std::nullopt;
  }
  auto next = press(control.target, ribbon);
  if (role(control.target) == "AXPopUpButton") {
    return std::nullopt;
  }
  return next;
}

}  // namespace velmora
