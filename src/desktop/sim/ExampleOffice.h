#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "desktop/sim/FixtureDesk.h"
#include "engine/OfficeApp.h"

namespace velmora::desktop {

// A Word or PowerPoint ribbon group folded into one menu button, titled like the group, whose
// popover holds the group's controls.
struct GroupFold {
  std::string tab;    // the tab's title in the tables ("Home")
  std::string group;  // the group's name in the tables ("Clipboard")
  // The keys of the tab's entries whose controls stand in the popover instead of the tab body.
  std::set<std::string> members;
  // The folded group whose popover holds this group's button; empty: the tab body holds it.
  std::string within;
};

// What the example window shows besides its main tabs, and how it differs from the tables.
struct ExampleOptions {
  // American-English names, as an American Office shows them ("Center", "Color").
  bool american = false;
  // Contextual tabs on the ribbon after the main tabs, by title ("Chart Design", "Format").
  std::vector<std::string> contextualTabs;
  // Controls left off the window, as "name" or "name/role". Commands that the tables list twice,
  // as one menu button and as separate buttons, show as separate buttons only when the menu
  // button is left off ("Freeze Panes/AXMenuButton").
  std::set<std::string> omitted;
  // Whether to add the differences a real window has: a few commands absent, disabled, scrolled
  // out of their group and folded into group buttons, and in Excel a few American spellings
  // ("Center", "Font Color") that a British window shows too.
  bool realisticDifferences = true;

  // Word and PowerPoint: the groups shown folded. A folded group's button stands where its first
  // control would have stood; a group holding nothing stands last.
  std::vector<GroupFold> folded;
  // Word and PowerPoint: controls that stand on their tab more than once, by name, with how many
  // elements of that name the tab shows at least ("Guides": 3).
  std::map<std::string, int> copies;
  // Word and PowerPoint: one title shown by both the Draw tab and the Design tab, as in a language
  // that words the two alike; the localised-name map then says which table names it bears. Empty:
  // each tab shows its own title.
  std::string drawAndDesignTitle;
  // Word and PowerPoint: whether the Draw tab is on the ribbon (it can be hidden).
  bool drawTab = true;

  // The window in another language: what it shows for each British name it translates
  // (exampleLocalisedNames of ExampleBundle.h). Names it does not translate stay British.
  std::map<std::string, std::string> localised;
  // Whether a press that opens a dialog returns only once the dialog has closed, as Office's own
  // press does.
  bool modalDialogs = true;
  // Seconds that Office takes, as a real one does: ribbon menus, galleries and popovers open a
  // moment after the press, and a ribbon command's press returns once the command has run. 0:
  // at once.
  double menusOpenAfter = 0.06;
  double commandsTake = 0.03;
  // Excel: the title of a dialog already in front when the window is made ("Format Cells"), with
  // the id "dialog in front"; empty: none.
  std::string dialogInFront;
};

// A whole Office window generated from the built-in tables: every main tab with an element for
// each of its entries, menus that open as the tables say, the menu bar (Excel), a toolbar with
// quick-access buttons and a document with the keyboard in it, for ApplicationFixture::fromDesk.
FixtureDesk exampleOfficeDesk(OfficeApp app, const ExampleOptions& options = {});
// The process of that window, known without building it.
RunningApplication exampleOfficeProcess(OfficeApp app);
// The same window as an application fixture in JSON, for ApplicationFixture::fromJson.
nlohmann::json exampleOfficeFixture(OfficeApp app, const ExampleOptions& options = {});

}  // namespace velmora::desktop
