#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/OfficeApp.h"

namespace velmora::desktop {

// What the example window shows besides its main tabs, and how it differs from the tables.
struct ExampleOptions {
  // American-English names, as an American Office shows them ("Center", "Color").
  bool american = false;
  // Contextual tabs on the ribbon after the main tabs, by title ("Chart Design", "Format").
  std::vector<std::string> contextualTabs;
  // Controls left off the window, as "name" or "name/role" ("Freeze Panes/AXMenuButton").
  std::set<std::string> omitted;
  // Whether to add the differences a real window has: a few commands absent, disabled, scrolled
  // out of their group, and folded into group buttons.
  bool realisticDifferences = true;
};

// A whole Office window generated from the built-in tables: every main tab with an element for
// each of its entries, menus that open as the tables say, the menu bar (Excel), a toolbar with
// quick-access buttons and a document with the keyboard in it. The result is an application
// fixture for ApplicationFixture::fromJson.
nlohmann::json exampleOfficeFixture(OfficeApp app, const ExampleOptions& options = {});

}  // namespace velmora::desktop
