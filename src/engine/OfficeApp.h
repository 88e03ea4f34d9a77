#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Workspace.h"
#include "tables/Shortcuts.h"

namespace velmora {

// The three applications Velmora serves, in this order.
enum class OfficeApp { excel, word, powerPoint };

inline constexpr std::array<OfficeApp, 3> allOfficeApps{OfficeApp::excel, OfficeApp::word,
                                                        OfficeApp::powerPoint};

std::string_view bundleIdentifier(OfficeApp app);

// The application whose bundle identifier is exactly this one (no case folding, no prefixes).
std::optional<OfficeApp> recognizing(const std::optional<std::string>& bundleIdentifier);

// The application's ribbon table: `tabs`, `wordTabs` or `powerPointTabs`.
const std::vector<Tab>& ribbonTabs(OfficeApp app);

// The table names of a list of tabs, as Word's and PowerPoint's localised names are looked for:
// each tab's name, then its commands and then its folded groups, each with its menu depth first.
std::set<std::string> names(const std::vector<Tab>& tabs);

// The application's name as Office's texts put it for "%@": "Excel", "Word", "PowerPoint".
std::string_view appName(OfficeApp app);

// Whether the frontmost application is one of the three.
bool officeIsFrontmost(const Workspace& workspace);

}  // namespace velmora
