#pragma once

#include <map>
#include <string>
#include <vector>

#include "tables/Shortcuts.h"

namespace velmora {

// The Windows letters of the controls of Excel's dialogs, keyed by the dialog's British-English
// title, each list in the order the dialog shows its controls. A name ending in ":" is a label's
// text: its letters go to the input the label names. Only `keys` and `name` are meaningful; a key
// can repeat within one dialog. Built once, thread-safely, on first use.
const std::map<std::string, std::vector<Shortcut>>& dialogs();

}  // namespace velmora
