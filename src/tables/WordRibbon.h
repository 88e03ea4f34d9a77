#pragma once
#include <vector>
#include "tables/Shortcuts.h"
namespace velmora { const std::vector<Tab>& wordTabs(); }
