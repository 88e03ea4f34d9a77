#pragma once

#include <map>
#include <string>
#include <vector>

#include "tables/Shortcuts.h"

namespace velmora {

// Excel's menu-bar letters: the first key of a legacy menu sequence and the title of the Mac
// menu-bar menu whose badge carries it. Keyed by a single character, the sequence's first key.
const std::map<char, std::string>& menuLetters();

// Excel's legacy Windows menu-key sequences, in the order their hints are offered.
const std::vector<MenuCommand>& menuCommands();

// The window toolbar's entries that have fixed letters, in all three applications.
const std::vector<Shortcut>& toolbarShortcuts();

// Excel's folded ribbon groups, one flat list used on every Excel tab.
const std::vector<Shortcut>& foldedGroups();

}  // namespace velmora
