#pragma once

#include <vector>

#include "tables/Shortcuts.h"

namespace velmora {

// Word's ribbon: 10 tabs in ribbon order, each with its commands and menus and its folded-group
// buttons. Built once, thread-safely, on first use.
const std::vector<Tab>& wordTabs();

}  // namespace velmora
