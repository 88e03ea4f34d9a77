/*
 * Gives Word and PowerPoint empty ribbons, each a static tab list made once.
 */
#include "tables/WordRibbon.h"
#include "tables/PowerPointRibbon.h"
namespace velmora {
const std::vector<Tab>& wordTabs() { static const std::vector<Tab> t; return t; }
const std::vector<Tab>& powerPointTabs() { static const std::vector<Tab> t; return t; }
}
