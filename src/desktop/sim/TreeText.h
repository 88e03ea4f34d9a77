#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/sim/SimulatedTree.h"
#include "platform/Workspace.h"

namespace velmora::desktop {

// A compact text form of an application's tree, one element a line, children indented below
// their parent:
//
//   AXApplication 'Microsoft Excel' pid=100 bundle=com.microsoft.Excel
//   AXWindow 'Book1' main 0,0,1200,800
//     AXTabGroup 0,30,1200,120
//       AXRadioButton 'Home' value=1 #home selects=homeBody
//       AXScrollArea #homeBody 0,50,1200,100
//         AXButton desc='Bold' 10,60,20,20 #bold
//   AXGroup #popover offscreen
//
// The optional first line names the process. Every other line begins with a role ("-" for none)
// followed, in any order, by: a quoted title; /subrole; desc='...'; value=3 or value='...';
// x,y,w,h; #id; the flags disabled, focused, main, unfocusable, closes, keepsMenusOpen and, at
// the top level only, offscreen and open; opens=id, selects=id, fails=AXChildren,AXPress,
// parent=id; and last a JSON object with any further fixture keys. A line "@id" is a child that
// refers to the element of that id (how a cycle is written). Quotes are ' or " with \n, \t, \\,
// \' and \" escapes. Blank lines and lines starting with "//" are skipped.
struct TextFixture {
  std::optional<nlohmann::json> fixture;  // the same fixture in JSON, for ApplicationFixture
  std::string error;                      // with the line number, when the text is malformed
};
TextFixture fixtureFromText(std::string_view text);

// What the application shows, in the text form: the process line, then its children.
std::string treeText(const SimulatedTree& tree, const RunningApplication& process);
// One element and everything below it.
std::string treeText(const SimulatedTree& tree, const SimulatedElement& root);

// "#id" when the element has an id, else its role and displayed name ("AXButton 'Bold'").
std::string elementLabel(const SimulatedElement& element);

}  // namespace velmora::desktop
