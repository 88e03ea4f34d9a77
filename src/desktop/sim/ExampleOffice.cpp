/*
 * Builds a simulated accessibility tree of an Office window as a FixtureDesk, from the ribbon
 * tables and, for OfficeApp::excel, the menu-bar commands. Builder walks the tables once per desk.
 * roleOf gives each control its role, and the ribbon grid gives its frame. Whatever a control
 * opens is stored by offscreen() in offscreen_, and the control names it by id. nextId keeps every
 * id unique across the build. ExampleOptions and, for a realistic excel window, Differences decide
 * which controls are dropped, disabled, moved, folded, renamed or delayed.
 */
#include "desktop/sim/ExampleOffice.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleDialogs.h"
#include "tables/AmericanNames.h"
#include "tables/Menus.h"
#include "tables/Shortcuts.h"

namespace velmora::desktop {
namespace {

using Elements = std::vector<FixtureElement>;

// The ribbon's geometry, in top-left screen coordinates: tab buttons in one row, the selected
// tab's body below them, its controls in groups of three columns of three.
constexpr double bodyTop = 90;
// The popovers made by popover() also take this height and groupWidth as their size, whatever they
// hold.
constexpr double bodyHeight = 100;
constexpr double screenWidth = 1440;
constexpr double buttonWidth = 56;
constexpr double buttonHeight = 22;
constexpr double columnStep = 60;
constexpr double rowStep = 25;
// Nine slots per group: a slot's column is its index within the group divided by 3, and its row is
// that index modulo 3.
constexpr std::size_t rowsPerColumn = 3;
constexpr std::size_t columnsPerGroup = 3;
// 3 × 60 + 6 = 186, so group n starts at x = 4 + 186·n, and the second group starts at 190.
constexpr double groupWidth = columnStep * columnsPerGroup + 6;
constexpr double menuItemHeight = 22;
constexpr double menuWidth = 220;

Rect frameOf(double x, double y, double width, double height) {
  return {x, y, width, height};
}

// A control's behaviour of opening an element on "AXShowMenu" and on a press.
OpensBehaviour opensOnShowMenuAndPress(const std::string& element) {
  return {.element = element, .on = {"AXShowMenu", "AXPress"}};
}

// A group that the realistic excel window shows as one menu button. tabBody takes the members
// (entry names of that tab) out of the body and puts them in the button's popover.
struct FoldedGroup {
  std::string tab;
  std::string group;
  std::vector<std::string> members;
};

// A menu button and the separate buttons that Office shows in its place: only one form is on
// screen, the separate buttons when the menu button is left off.
struct AlternativeForms {
  std::string tab;
  std::string menuButton;
  std::vector<std::string> separateButtons;
};

// The differences a real window shows against the tables.
struct Differences {
  // absent names are dropped through isOmitted. disabled names get enabled false. scrolledOut
  // names are moved past the visible columns. All three sets are keyed by the table name, not the
  // shown one.
  std::set<std::string> absent;
  std::set<std::string> disabled;
  std::set<std::string> scrolledOut;
  std::vector<FoldedGroup> folded;
  // Names a British Office still spells the American way.
  std::set<std::string> americanSpelled;
};

// Excel's View tab shows Freeze Panes as one menu button; its commands stand in the table a
// second time, as the separate buttons of a window without that menu.
const std::vector<AlternativeForms>& alternativeFormsOf(OfficeApp app) {
  static const std::vector<AlternativeForms> excel{
      {"View",
       "Freeze Panes",
       {"Freeze Panes", "Unfreeze Panes", "Freeze Top Row", "Freeze First Column"}}};
  static const std::vector<AlternativeForms> none;
  // Returns a reference to a function-local static, so callers iterate without copying; Word and
  // PowerPoint have no alternative forms.
  return app == OfficeApp::excel ? excel : none;
}

Differences differencesFor(OfficeApp app, bool realistic) {
  // Any other app, or a window built without realisticDifferences, gets an empty Differences, so
  // every lookup fails and the window follows the tables exactly.
  if (!realistic || app != OfficeApp::excel) {
    return {};
  }
  // The braces fill the fields in declaration order: absent, disabled, scrolledOut, folded
  // (Insert's four illustration controls behind an "Illustrations" button), then americanSpelled.
  return {{"Decrease Font Size"},
          {"Number Format"},
          {"Decrease Indent"},
          {{"Insert", "Illustrations", {"Pictures", "Shapes", "SmartArt", "Screenshot"}}},
          {"Centre", "Font Colour"}};
}

// What stands in a Word or PowerPoint tab body, or in the popover of one of its folded groups, in
// ribbon order: an entry's control or a folded group's button.
struct Piece {
  // piecesOf sets exactly one of the two pointers; pieceAt tests fold first and otherwise uses
  // entry.
  const Shortcut* entry = nullptr;
  const GroupFold* fold = nullptr;
};

// The pieces of each place: the tab body (null) and each folded group's popover.
using Pieces = std::map<const GroupFold*, std::vector<Piece>>;

// options_ is a reference, so the options must outlive the Builder; exampleOfficeDesk makes a
// fresh Builder for each desk, and build() moves offscreen_ out into the result.
class Builder {
 public:
  Builder(OfficeApp app, const ExampleOptions& options)
      : app_(app),
        options_(options),
        differences_(differencesFor(app, options.realisticDifferences)) {
    // britishNames yields American-to-British pairs; inverting them lets shown() look up a British
    // name's American spelling.
    for (const auto& [american, british] : britishNames()) {
      americanFor_.emplace(british, american);  // the first American spelling wins
    }
  }

  FixtureDesk build();

 private:
  // Order matters: a localised translation beats everything. A British name stays as it is unless
  // the american option is set or the name is listed in americanSpelled. Then the American
  // spelling is used if the table has one; otherwise the name is returned unchanged.
  std::string shown(const std::string& name) const {
    if (auto local = options_.localised.find(name); local != options_.localised.end()) {
      return local->second;
    }
    if (!options_.american && differences_.americanSpelled.count(name) == 0) {
      return name;
    }
    if (auto found = americanFor_.find(name); found != americanFor_.end()) {
      return found->second;
    }
    return name;
  }
  // Ids name the control, so that what the application records reads as what a user saw.
  std::string nextId(const std::string& stem) {
    // Counts are per stem over the whole build, across tabs, menus and dialogs: the first "Bold"
    // gets "Bold", the second "Bold (2)", the third "Bold (3)".
    const int seen = ++usedIds_[stem];
    return seen == 1 ? stem : stem + " (" + std::to_string(seen) + ")";
  }
  bool isOmitted(const std::string& name, const std::string& role) const {
    // An omitted entry may be a bare name, which drops every role of it, or "name/role", which
    // drops one role only, so "Borders/AXMenuButton" keeps a plain "Borders" button.
    return options_.omitted.count(name) || options_.omitted.count(name + "/" + role) ||
           differences_.absent.count(name);
  }
  bool standsInMenuButtonsPlace(const std::string& tab, const std::string& name,
                                const std::string& role) const;

  FixtureElement tabGroup();
  FixtureElement tabBody(const Tab& tab, const std::string& id);
  bool isHiddenDrawTab(const Tab& tab) const;
  std::string tabTitle(const Tab& tab) const;
  FixtureElement foldingTabBody(const Tab& tab, const std::string& id);
  Pieces piecesOf(const Tab& tab) const;
  FixtureElement pieceAt(const Piece& piece, const Pieces& pieces, double x, double y);
  FixtureElement foldedGroupButton(const GroupFold& fold, const Pieces& pieces, double x, double y);
  FixtureElement control(const Shortcut& entry, bool inMenu, double x, double y, double width);
  std::string menuWindow(const Shortcut& entry, double x, double y, bool isSubmenu);
  std::string popover(Elements items, double x, double y);
  Elements galleryItems(double x, double y);
  std::string popUpMenu(const Shortcut& entry, double x, double y);
  OpensBehaviour opensDialogTitled(const std::string& title);
  std::string dialogTitled(const std::string& title);
  void localise(FixtureElement& element) const;
  Elements menuItems(const std::vector<Shortcut>& entries, double x, double y);
  FixtureElement toolbar();
  FixtureElement menuBar();
  void addMenuBarDialog(FixtureElement& item, const std::string& name);
  FixtureElement document();
  // Puts an element off screen and gives its id, for the control that opens it.
  std::string offscreen(FixtureElement element);

  OfficeApp app_;
  const ExampleOptions& options_;
  Differences differences_;
  // British name to American name, built once in the constructor.
  std::map<std::string, std::string> americanFor_;
  // Every element that is not on screen at the start, in creation order: menus, popovers, dialogs
  // and the ribbon bodies of unselected tabs.
  Elements offscreen_;
  // How many ids each stem has produced so far; read and bumped only by nextId.
  std::map<std::string, int> usedIds_;
};

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Galleries that the ribbon shows in place, as a scroll area of styles with a button to open the
// whole gallery.
bool isGallery(const Shortcut& entry, bool inMenu) {
  static const std::set<std::string> galleries{"Quick Styles", "Pens"};
  // Only a ribbon entry with a menu that lists no items qualifies; in a menu, or with items, the
  // same name gets another role.
  return !inMenu && entry.menu && entry.menu->empty() && galleries.count(entry.name) > 0;
}

// Menus that Excel shows as pop-up buttons, whose menu hangs from the button.
bool isPopUpButton(const Shortcut& entry, bool inMenu) {
  static const std::set<std::string> popUps{"Orientation"};
  // Needs a non-empty menu, since popUpMenu builds the menu's items under the button.
  return !inMenu && entry.menu && !entry.menu->empty() && popUps.count(entry.name) > 0;
}

// An explicit role from the table wins; after it come gallery, pop-up and menu button, and only
// then the name's suffix. "Name:" and "Caption:" must be tested before ":", since they end in it
// too. So "Sheet Name:" is a text field and "Font Size:" a combo box. Anything else is a button on
// the ribbon and a menu item in a menu.
std::string roleOf(const Shortcut& entry, bool inMenu) {
  if (entry.role) {
    return *entry.role;
  }
  if (isGallery(entry, inMenu)) {
    return "AXScrollArea";
  }
  if (isPopUpButton(entry, inMenu)) {
    return "AXPopUpButton";
  }
  if (entry.menu) {
    return "AXMenuButton";
  }
  // Names and captions are typed in; sizes and fonts are chosen from a list or typed.
  if (endsWith(entry.name, "Name:") || endsWith(entry.name, "Caption:")) {
    return "AXTextField";
  }
  if (endsWith(entry.name, ":")) {
    return "AXComboBox";
  }
  return inMenu ? "AXMenuItem" : "AXButton";
}

bool opensDialog(const std::string& name) {
  // Needs more than the three dots, so "Sort..." opens a dialog and a bare "..." does not.
  return name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0;
}

FixtureElement Builder::control(const Shortcut& entry, bool inMenu, double x, double y,
                                double width) {
  // Each control gets its role, id and title from its entry, and at most one behaviour from the
  // branches below. The branches are checked in order, so a menu wins over a trailing "...".
  const std::string role = roleOf(entry, inMenu);
  // Id and title both come from the shown name, so ids follow the localised or American wording
  // the user sees.
  FixtureElement made{.element = {.id = nextId(shown(entry.name)),
                                  .role = role,
                                  .title = shown(entry.name),
                                  .frame = frameOf(x, y, width, buttonHeight)}};
  SimulatedElement& element = made.element;
  if (differences_.disabled.count(entry.name)) {
    element.enabled = false;
  }
  // Keeps menusOpenAfter from overwriting the 0.4 s delay set for Paste Special below.
  bool openingTimed = false;
  if (role == "AXScrollArea") {
    // galleryItems is called twice, so the three styles in place and the three in the popover, one
    // row lower, are separate elements.
    made.children = galleryItems(x, y);
    element.opens =
        opensOnShowMenuAndPress(popover(galleryItems(x, y + buttonHeight), x, y + buttonHeight));
  } else if (role == "AXPopUpButton") {
    element.opens = opensOnShowMenuAndPress(popUpMenu(entry, x, y + buttonHeight));
  } else if (entry.menu && entry.menu->empty()) {
    element.opens = opensOnShowMenuAndPress(popover({}, x, y + buttonHeight));
  } else if (entry.menu) {
    // A menu opened from inside another menu window can be closed on its own.
    element.opens = opensOnShowMenuAndPress(menuWindow(entry, x, y + buttonHeight, inMenu));
  } else if (opensDialog(entry.name) && role != "AXComboBox" && role != "AXTextField") {
    element.opens = opensDialogTitled(dialogTitleFor(entry.name));
    if (entry.name == "Paste Special...") {
      element.opens->delay = fixtureSeconds(0.4);  // Office shows this one late
      openingTimed = true;
    }
  } else if (!inMenu && options_.commandsTake > 0 && role == "AXButton") {
    element.pressTakes = fixtureSeconds(options_.commandsTake);
  }
  // Delays every non-modal opening, including dialogs when modalDialogs is off; a modal dialog
  // keeps no added delay.
  if (options_.menusOpenAfter > 0 && element.opens && !openingTimed && !element.opens->modal) {
    element.opens->delay = fixtureSeconds(options_.menusOpenAfter);
  }
  return made;
}

// A dialog that the press opens; Office's press of it returns only once the dialog has closed.
OpensBehaviour Builder::opensDialogTitled(const std::string& title) {
  // Unlike menus, a dialog opens on "AXPress" only, not on "AXShowMenu".
  return {.element = dialogTitled(title), .on = {"AXPress"}, .modal = options_.modalDialogs};
}

// A few styles of a gallery, side by side.
Elements Builder::galleryItems(double x, double y) {
  Elements items;
  // Three 16-wide buttons 18 apart, at x + 2, x + 20 and x + 38, each 18 high. They carry no id
  // and are told apart by their description.
  for (int i = 1; i <= 3; ++i) {
    items.push_back(
        {.element = {.role = "AXButton",
                     .description = "Style " + std::to_string(i),
                     .frame = frameOf(x + 2 + 18 * double(i - 1), y + 2, 16, buttonHeight - 4)}});
  }
  return items;
}

// The menu of a pop-up button: an "AXMenu" hung from the button, its items below it.
std::string Builder::popUpMenu(const Shortcut& entry, double x, double y) {
  Elements items = menuItems(*entry.menu, x, y);
  // Eight points of padding below the rows: four items give 22 × 4 + 8 = 96.
  const double height = menuItemHeight * double(items.size()) + 8;
  return offscreen({.element = {.id = nextId(shown(entry.name) + " pop-up menu"),
                                .role = "AXMenu",
                                .frame = frameOf(x, y, menuWidth, height)},
                    .children = std::move(items)});
}

// The elements of a list, one per control: alternatives that share a name and role stand on one
// control; an entry looking for a later occurrence gets that many elements of its name.
Elements Builder::menuItems(const std::vector<Shortcut>& entries, double x, double y) {
  // Counts are keyed by name and role across the whole list. Example: an entry with occurrence 3
  // on a fresh count pushes two static-text placeholders, then its control, leaving the count at
  // 3. A later entry of the same name and role with occurrence 2 finds the count reached and adds
  // nothing. Each item goes 22 below the last, so placeholders push later items down.
  Elements items;
  std::map<std::string, int> count;
  for (const Shortcut& entry : entries) {
    const std::string role = roleOf(entry, true);
    if (isOmitted(entry.name, role)) {
      continue;
    }
    const int wanted = std::max(1, entry.occurrence);
    int& made = count[entry.name + "/" + role];
    while (made < wanted - 1) {
      items.push_back(
          {.element = {.role = "AXStaticText",
                       .title = shown(entry.name),
                       .frame = frameOf(x + 4, y + menuItemHeight * double(items.size()) + 4,
                                        menuWidth - 8, menuItemHeight)}});
      ++made;
    }
    if (made >= wanted) {
      continue;
    }
    ++made;
    items.push_back(
        control(entry, true, x + 4, y + menuItemHeight * double(items.size()) + 4, menuWidth - 8));
  }
  return items;
}

std::string Builder::menuWindow(const Shortcut& entry, double x, double y, bool isSubmenu) {
  // The id is taken before the items are made, so a menu's id comes before those of the submenus
  // nested in it.
  const std::string id = nextId(shown(entry.name) + " menu");
  Elements items;
  if (isSubmenu) {
    items.push_back({.element = {.id = id + " close submenu",
                                 .role = "AXButton",
                                 .description = "close submenu",
                                 .frame = frameOf(x + 4, y + 4, 20, menuItemHeight),
                                 .closes = true}});
    // The items start one row lower to leave room for the close button, and the window's height
    // counts that button as an item: the button and three items give 4 × 22 + 8 = 96.
    y += menuItemHeight;
  }
  for (FixtureElement& item : menuItems(*entry.menu, x, y)) {
    items.push_back(std::move(item));
  }
  const double height = menuItemHeight * double(items.size()) + 8;
  return offscreen({.element = {.id = id,
                                .role = "AXWindow",
                                .subrole = "AXUnknown",
                                .title = shown(entry.name),
                                .frame = frameOf(x, y, menuWidth, height)},
                    .children = std::move(items)});
}

std::string Builder::popover(Elements items, double x, double y) {
  // Ids run "popover", "popover (2)" and on; toolbar's Share button and empty-menu controls use
  // this too.
  return offscreen({.element = {.id = nextId("popover"),
                                .role = "AXPopover",
                                .frame = frameOf(x, y, groupWidth, bodyHeight)},
                    .children = std::move(items)});
}

std::string Builder::offscreen(FixtureElement element) {
  // The id is read after the move, from the stored copy.
  offscreen_.push_back(std::move(element));
  return offscreen_.back().element.id;
}

// A window in another language shows its own words for the titles it translates.
void Builder::localise(FixtureElement& element) const {
  // Skips the walk when nothing is translated. Otherwise every title in the tree is looked up,
  // children recursively; descriptions are left alone.
  if (options_.localised.empty()) {
    return;
  }
  if (auto& title = element.element.title) {
    if (auto local = options_.localised.find(*title); local != options_.localised.end()) {
      title = local->second;
    }
  }
  for (FixtureElement& child : element.children) {
    localise(child);
  }
}

// Each command has its own dialog, so that closing one leaves the others as they were.
std::string Builder::dialogTitled(const std::string& title) {
  // The id stem is the title, so repeated dialogs become "Sort dialog", "Sort dialog (2)", each
  // its own window. The dialog's own offscreen elements follow it with their ids unchanged, since
  // they already begin with the window's id.
  ExampleDialog dialog = exampleDialog(title, nextId(title + " dialog"));
  localise(dialog.window);
  for (FixtureElement& element : dialog.offscreen) {
    localise(element);
  }
  const std::string id = offscreen(std::move(dialog.window));
  for (FixtureElement& element : dialog.offscreen) {
    offscreen_.push_back(std::move(element));
  }
  return id;
}

bool Builder::standsInMenuButtonsPlace(const std::string& tab, const std::string& name,
                                       const std::string& role) const {
  // True when the name is one of a tab's separate buttons and the menu button is shown, so tabBody
  // drops the separate button. An entry of role AXMenuButton never counts, so "Freeze Panes" stays
  // as a menu button and goes only as a plain button. If the menu button is omitted, every
  // separate button shows.
  for (const AlternativeForms& forms : alternativeFormsOf(app_)) {
    if (forms.tab == tab && role != "AXMenuButton" &&
        std::count(forms.separateButtons.begin(), forms.separateButtons.end(), name) > 0) {
      return !isOmitted(forms.menuButton, "AXMenuButton");
    }
  }
  return false;
}

FixtureElement Builder::tabBody(const Tab& tab, const std::string& id) {
  std::vector<const FoldedGroup*> folds;
  for (const FoldedGroup& fold : differences_.folded) {
    if (fold.tab == tab.name) {
      folds.push_back(&fold);
    }
  }
  // Membership is by name across every fold of this tab; folded names are skipped in the main pass
  // and placed in popovers below.
  auto isFolded = [&](const std::string& name) {
    return std::any_of(folds.begin(), folds.end(), [&](const FoldedGroup* fold) {
      return std::count(fold->members.begin(), fold->members.end(), name) > 0;
    });
  };

  Elements groups;
  std::optional<FixtureElement> current;
  std::size_t slot = 0;
  double groupX = 0;
  std::map<std::string, int> count;
  auto place = [&](FixtureElement element) {
    // A new AXGroup starts at slots 0, 9, 18 and so on; the full one before it is kept first.
    if (slot % (rowsPerColumn * columnsPerGroup) == 0) {
      if (current) {
        groups.push_back(std::move(*current));
      }
      groupX = 4 + groupWidth * double(slot / (rowsPerColumn * columnsPerGroup));
      current =
          FixtureElement{.element = {.role = "AXGroup",
                                     .frame = frameOf(groupX, bodyTop, groupWidth, bodyHeight)}};
    }
    current->children.push_back(std::move(element));
    ++slot;
  };
  // Reads slot before place bumps it, so it must be called just before placing. Slot 4 gives
  // column 1, row 1: x = 4 + 0 + 3 + 60 = 67, y = 90 + 5 + 25 = 120.
  auto slotPosition = [&] {
    const std::size_t perGroup = rowsPerColumn * columnsPerGroup;
    const std::size_t inGroup = slot % perGroup;
    const double x =
        4 + groupWidth * double(slot / perGroup) + 3 + columnStep * double(inGroup / rowsPerColumn);
    const double y = bodyTop + 5 + rowStep * double(inGroup % rowsPerColumn);
    return std::pair{x, y};
  };

  for (const Shortcut& entry : tab.shortcuts) {
    const std::string role = roleOf(entry, false);
    if (isOmitted(entry.name, role) || isFolded(entry.name) ||
        standsInMenuButtonsPlace(tab.name, entry.name, role)) {
      continue;
    }
    // Unlike menuItems, every missing occurrence becomes a full control of the same name, numbered
    // by nextId as "X", "X (2)".
    const int wanted = std::max(1, entry.occurrence);
    int& made = count[entry.name + "/" + role];
    if (made >= wanted) {
      continue;
    }
    while (made < wanted) {
      auto [x, y] = slotPosition();
      FixtureElement element = control(entry, false, x, y, buttonWidth);
      // The control keeps its slot and group but sits 3 × 60 + 40 = 220 further right, past the
      // 186-wide group.
      if (differences_.scrolledOut.count(entry.name)) {
        element.element.frame = frameOf(x + 3 * columnStep + 40, y, buttonWidth, buttonHeight);
      }
      place(std::move(element));
      ++made;
    }
  }
  // Each folded group takes the next free slot after all ordinary controls. Its members are
  // stacked one per row in table order, in a popover hung below the button.
  for (const FoldedGroup* fold : folds) {
    auto [x, y] = slotPosition();
    Elements members;
    for (const Shortcut& entry : tab.shortcuts) {
      if (std::count(fold->members.begin(), fold->members.end(), entry.name)) {
        members.push_back(control(entry, false, x + 4,
                                  y + buttonHeight + 4 + rowStep * double(members.size()),
                                  buttonWidth));
      }
    }
    const std::string pop = popover(std::move(members), x, y + buttonHeight);
    place({.element = {.id = nextId(fold->group + " group"),
                       .role = "AXMenuButton",
                       .title = shown(fold->group),
                       .frame = frameOf(x, y, buttonWidth, buttonHeight),
                       .opens = opensOnShowMenuAndPress(pop)}});
  }
  // The last group, possibly partly filled, is only pushed here.
  if (current) {
    groups.push_back(std::move(*current));
  }
  // The body spans the screen's width below the tab buttons and is described by the tab's shown
  // name.
  return {.element = {.id = id,
                      .role = "AXScrollArea",
                      .description = shown(tab.name),
                      .frame = frameOf(0, bodyTop, screenWidth, bodyHeight)},
          .children = std::move(groups)};
}

// Word and PowerPoint bodies: every group may be folded, and a control may stand several times.
FixtureElement Builder::foldingTabBody(const Tab& tab, const std::string& id) {
  constexpr std::size_t perGroup = rowsPerColumn * columnsPerGroup;
  const Pieces pieces = piecesOf(tab);
  // Only the pieces under the null key stand in the body; folded groups' pieces are reached
  // through their buttons.
  const auto inBody = pieces.find(nullptr);
  const std::size_t count = inBody == pieces.end() ? 0 : inBody->second.size();
  Elements groups;
  for (std::size_t slot = 0; slot < count; ++slot) {
    const std::size_t inGroup = slot % perGroup;
    const double groupX = 4 + groupWidth * double(slot / perGroup);
    if (inGroup == 0) {
      // Slot 0 always creates a group first, so groups.back() below always has a group to use.
      groups.push_back({.element = {.role = "AXGroup",
                                    .frame = frameOf(groupX, bodyTop, groupWidth, bodyHeight)}});
    }
    // Same grid as tabBody: slot 10 is group 1, column 0, row 1, at x = 4 + 186 + 3 = 193, y =
    // 120.
    groups.back().children.push_back(pieceAt(
        inBody->second[slot], pieces, groupX + 3 + columnStep * double(inGroup / rowsPerColumn),
        bodyTop + 5 + rowStep * double(inGroup % rowsPerColumn)));
  }
  return {.element = {.id = id,
                      .role = "AXScrollArea",
                      .description = shown(tab.name),
                      .frame = frameOf(0, bodyTop, screenWidth, bodyHeight)},
          .children = std::move(groups)};
}

// Sorts the tab's controls into the body and the popovers. An entry that looks for a later
// occurrence, or a control with copies, gets that many elements of its name.
Pieces Builder::piecesOf(const Tab& tab) const {
  // Unlike tabBody, folds come from options_.folded, and membership is decided by an entry's keys
  // rather than its name.
  std::vector<const GroupFold*> folds;
  for (const GroupFold& fold : options_.folded) {
    if (fold.tab == tab.name) {
      folds.push_back(&fold);
    }
  }
  auto foldNamed = [&](const std::string& group) -> const GroupFold* {
    auto found = std::find_if(folds.begin(), folds.end(),
                              [&](const GroupFold* fold) { return fold->group == group; });
    return found == folds.end() ? nullptr : *found;
  };
  Pieces pieces;
  std::set<const GroupFold*> standing;
  // Puts a fold's button into its holder once, standing up the holder first, so outer buttons come
  // before inner ones. A fold A within B, on A's first member: B goes into the body, A into B,
  // then the member into A. Inserting into standing before recursing stops a loop of within names
  // from recursing forever. A fold's button thus takes the place of its first member.
  std::function<void(const GroupFold*)> standUp = [&](const GroupFold* fold) {
    if (fold == nullptr || !standing.insert(fold).second) {
      return;
    }
    const GroupFold* holder = foldNamed(fold->within);
    standUp(holder);
    pieces[holder].push_back({nullptr, fold});
  };
  std::map<std::string, int> made;
  for (const Shortcut& entry : tab.shortcuts) {
    const std::string role = roleOf(entry, false);
    if (isOmitted(entry.name, role)) {
      continue;
    }
    int wanted = std::max(1, entry.occurrence);
    // Copies only raise the count: occurrence 2 with 3 copies gives three pieces.
    if (auto copies = options_.copies.find(entry.name); copies != options_.copies.end()) {
      wanted = std::max(wanted, copies->second);
    }
    auto holder = std::find_if(folds.begin(), folds.end(), [&](const GroupFold* fold) {
      return fold->members.count(entry.keys) > 0;
    });
    const GroupFold* fold = holder == folds.end() ? nullptr : *holder;
    // The count is shared by name and role across the tab, so a later alternative adds only the
    // pieces still missing.
    for (int& count = made[entry.name + "/" + role]; count < wanted; ++count) {
      standUp(fold);
      pieces[fold].push_back({&entry, nullptr});
    }
  }
  for (const GroupFold* fold : folds) {
    standUp(fold);  // a group holding nothing stands last
  }
  return pieces;
}

// Calls and is called by foldedGroupButton, so folds nested in folds are built to any depth.
FixtureElement Builder::pieceAt(const Piece& piece, const Pieces& pieces, double x, double y) {
  if (piece.fold != nullptr) {
    return foldedGroupButton(*piece.fold, pieces, x, y);
  }
  return control(*piece.entry, false, x, y, buttonWidth);
}

// The popover opens below the button, its controls in columns of three.
FixtureElement Builder::foldedGroupButton(const GroupFold& fold, const Pieces& pieces, double x,
                                          double y) {
  // Pieces are laid out in columns of three below the button. The popover is always three rows
  // high (10 + 3 × 25 = 85) and 8 + 60 × columns wide, with at least one column: seven pieces need
  // three columns, 188 wide. Pieces are built before the popover's id is taken, so nested popovers
  // are numbered first.
  const double top = y + buttonHeight;
  Elements inside;
  if (const auto held = pieces.find(&fold); held != pieces.end()) {
    for (std::size_t i = 0; i < held->second.size(); ++i) {
      inside.push_back(pieceAt(held->second[i], pieces,
                               x + 4 + columnStep * double(i / rowsPerColumn),
                               top + 5 + rowStep * double(i % rowsPerColumn)));
    }
  }
  const std::size_t columns =
      std::max<std::size_t>(1, (inside.size() + rowsPerColumn - 1) / rowsPerColumn);
  const std::string popoverId = nextId(fold.group + " popover");
  offscreen_.push_back({.element = {.id = popoverId,
                                    .role = "AXPopover",
                                    .frame = frameOf(x, top, 8 + columnStep * double(columns),
                                                     10 + rowStep * double(rowsPerColumn))},
                        .children = std::move(inside)});
  return {.element = {.id = nextId(fold.group + " group"),
                      .role = "AXMenuButton",
                      .title = shown(fold.group),
                      .frame = frameOf(x, y, buttonWidth, buttonHeight),
                      .opens = opensOnShowMenuAndPress(popoverId)}};
}

// The tab that stands left of another (Word's and PowerPoint's Draw, left of Design) can be
// hidden; the two can show one title.
bool Builder::isHiddenDrawTab(const Tab& tab) const {
  // Any tab with leftOf set is hidden unless drawTab is set.
  return tab.leftOf && !options_.drawTab;
}

std::string Builder::tabTitle(const Tab& tab) const {
  const auto& all = ribbonTabs(app_);
  // Scans every ribbon tab, hidden or not, for one that names this tab as the tab to its right.
  const bool isRightOfDraw = std::any_of(
      all.begin(), all.end(), [&](const Tab& other) { return other.leftOf == tab.name; });
  // Both tabs of the pair take the shared title when one is given; every other tab shows its own
  // name.
  if (!options_.drawAndDesignTitle.empty() && (tab.leftOf || isRightOfDraw)) {
    return options_.drawAndDesignTitle;
  }
  return shown(tab.name);
}

FixtureElement Builder::tabGroup() {
  Elements children;
  const auto& all = ribbonTabs(app_);
  std::vector<const Tab*> shownTabs;
  for (const Tab& tab : all) {
    if (isHiddenDrawTab(tab)) {
      continue;
    }
    // For excel, a tab with two keys other than Draw is contextual: shown only when named in
    // contextualTabs, and one with a companion only when that companion is named too.
    const bool contextual = app_ == OfficeApp::excel && tab.keys.size() == 2 && tab.name != "Draw";
    const bool requested =
        std::count(options_.contextualTabs.begin(), options_.contextualTabs.end(), tab.name) > 0;
    if (contextual && !requested) {
      continue;
    }
    if (contextual && tab.beside &&
        std::count(options_.contextualTabs.begin(), options_.contextualTabs.end(), *tab.beside) ==
            0) {
      continue;  // a "Format" tab stands only beside its companion
    }
    shownTabs.push_back(&tab);
  }
  Elements bodies;
  double x = 10;
  // The first shown tab is selected (value 1) and its body is on screen; every other body waits
  // offscreen until its radio button selects it, 0.08 s after the press.
  for (std::size_t i = 0; i < shownTabs.size(); ++i) {
    const Tab& tab = *shownTabs[i];
    const std::string bodyId = nextId(tab.name + " tab body");
    // Width comes from the table name, not the shown title: "Home" is 14 + 7 × 4 = 42, and the
    // next tab starts 6 after it.
    const double width = 14 + 7 * double(tab.name.size());
    children.push_back(
        {.element = {.id = nextId(tab.name + " tab"),
                     .role = "AXRadioButton",
                     .title = tabTitle(tab),
                     .value = std::int64_t{i == 0 ? 1 : 0},
                     .frame = frameOf(x, 62, width, 24),
                     .selects = SelectsBehaviour{.body = bodyId, .delay = fixtureSeconds(0.08)}}});
    x += width + 6;
    FixtureElement body =
        app_ == OfficeApp::excel ? tabBody(tab, bodyId) : foldingTabBody(tab, bodyId);
    if (i == 0) {
      bodies.push_back(std::move(body));
    } else {
      offscreen_.push_back(std::move(body));
    }
  }
  // Bodies are appended after all tab buttons, so the buttons come first among the tab group's
  // children.
  for (FixtureElement& body : bodies) {
    children.push_back(std::move(body));
  }
  return {
      .element = {.id = "ribbon", .role = "AXTabGroup", .frame = frameOf(0, 60, screenWidth, 132)},
      .children = std::move(children)};
}

FixtureElement Builder::toolbar() {
  // Toolbar buttons have no id; they are told apart by their shown description.
  auto button = [&](const std::string& role, const std::string& name, double x, double width) {
    return FixtureElement{
        .element = {.role = role, .description = shown(name), .frame = frameOf(x, 28, width, 24)}};
  };
  FixtureElement redo = button("AXButton", "Redo", 140, 24);
  redo.element.enabled = false;
  FixtureElement share = button("AXMenuButton", "Share", 1340, 80);
  // Share opens an empty popover hung below it.
  share.element.opens = opensOnShowMenuAndPress(popover({}, 1300, 52));
  return {.element = {.role = "AXGroup", .frame = frameOf(0, 25, screenWidth, 32)},
          .children = {
              {.element = {.id = "toolbar",
                           .role = "AXToolbar",
                           .frame = frameOf(70, 25, screenWidth - 70, 32)},
               .children = {button("AXButton", "Save", 80, 24), button("AXButton", "Undo", 110, 24),
                            redo, button("AXMenuButton", "Customise Quick Access Toolbar", 170, 24),
                            button("AXButton", "Search (Cmd + Ctrl + U)", 1100, 220), share}}}};
}

// A menu-bar command that opens a dialog: every name ending in "...", and a few that Excel words
// without the dots.
void Builder::addMenuBarDialog(FixtureElement& item, const std::string& name) {
  static const std::map<std::string, std::string> undotted{
      {"Define Name", "New Name"}, {"Summarise with Pivot Table", "Create PivotTable"}};
  // The dotted test comes first; only undotted names look in the table.
  if (opensDialog(name)) {
    item.element.opens = opensDialogTitled(dialogTitleFor(name));
  } else if (auto found = undotted.find(name); found != undotted.end()) {
    item.element.opens = opensDialogTitled(found->second);
  }
}

FixtureElement Builder::menuBar() {
  // Titles in menu-bar order, each with its items in the order the commands first name them.
  std::vector<std::string> titles{"Excel",  "File",  "Edit", "View",   "Insert",
                                  "Format", "Tools", "Data", "Window", "Help"};
  std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>> menus;
  // Each command's path needs at least two names: the menu title, then the item. A third name
  // becomes a subitem listed once under its item.
  for (const MenuCommand& command : menuCommands()) {
    auto& items = menus[command.path.front()];
    auto item = std::find_if(items.begin(), items.end(),
                             [&](const auto& known) { return known.first == command.path[1]; });
    if (item == items.end()) {
      items.emplace_back(command.path[1], std::vector<std::string>{});
      item = std::prev(items.end());
    }
    if (command.path.size() == 3 &&
        std::count(item->second.begin(), item->second.end(), command.path[2]) == 0) {
      item->second.push_back(command.path[2]);
    }
  }
  Elements bar;
  double x = 40;
  // Only these titles appear, in this order; a listed title with no commands gets an empty menu,
  // since menus[title] inserts one.
  for (const std::string& title : titles) {
    Elements items;
    for (const auto& [itemName, subitems] : menus[title]) {
      FixtureElement item{.element = {.role = "AXMenuItem", .title = shown(itemName)}};
      // Only items without subitems, and the subitems themselves, can open dialogs.
      if (subitems.empty()) {
        addMenuBarDialog(item, itemName);
      }
      if (!subitems.empty()) {
        FixtureElement sub{.element = {.role = "AXMenu"}};
        for (const std::string& name : subitems) {
          FixtureElement subitem{.element = {.role = "AXMenuItem", .title = shown(name)}};
          addMenuBarDialog(subitem, name);
          sub.children.push_back(std::move(subitem));
        }
        item.children.push_back(std::move(sub));
      }
      items.push_back(std::move(item));
    }
    // "Excel" is 16 + 8 × 5 = 56 wide; each title starts where the previous one ends.
    const double width = 16 + 8 * double(title.size());
    FixtureElement menu{.element = {.role = "AXMenu"}, .children = std::move(items)};
    FixtureElement barItem{.element = {.role = "AXMenuBarItem",
                                       .title = shown(title),
                                       .frame = frameOf(x, 0, width, 24)}};
    barItem.children.push_back(std::move(menu));
    bar.push_back(std::move(barItem));
    x += width;
  }
  return {
      .element = {.id = "menuBar", .role = "AXMenuBar", .frame = frameOf(0, 0, screenWidth, 24)},
      .children = std::move(bar)};
}

FixtureElement Builder::document() {
  const bool isExcel = app_ == OfficeApp::excel;
  // Excel's sheet is not a text control (Option with a letter and Control+U act on it); Word's
  // and PowerPoint's bodies are.
  FixtureElement content{.element = {.id = "content",
                                     .role = isExcel ? "AXGroup" : "AXTextArea",
                                     .description = isExcel ? "Sheet1" : "Body",
                                     .frame = frameOf(0, 200, screenWidth, 680)},
                         .focused = true};
  // The document and its content share one frame; the content is the focused element.
  FixtureElement document{.element = {.id = "document",
                                      .role = "AXLayoutArea",
                                      .description = isExcel ? "Sheet1" : "Document",
                                      .frame = frameOf(0, 200, screenWidth, 680)}};
  document.children.push_back(std::move(content));
  return document;
}

FixtureDesk Builder::build() {
  FixtureElement window{.element = {.id = "window",
                                    .role = "AXWindow",
                                    .subrole = "AXStandardWindow",
                                    .title = app_ == OfficeApp::excel ? "Book1" : "Document1",
                                    .frame = frameOf(0, 25, screenWidth, 875)},
                        .main = true};
  // This order fixes the order of ids and offscreen elements: toolbar, ribbon, document, then the
  // menu bar.
  window.children.push_back(toolbar());
  window.children.push_back(tabGroup());
  window.children.push_back(document());
  Elements roots;
  roots.push_back(std::move(window));
  if (app_ == OfficeApp::excel) {
    roots.push_back(menuBar());
  }
  std::vector<std::string> open;
  if (app_ == OfficeApp::excel && !options_.dialogInFront.empty()) {
    // The dialog in front has a fixed id and is not localised. Its window is listed in open, so
    // the desk starts with it shown.
    ExampleDialog dialog = exampleDialog(options_.dialogInFront, "dialog in front");
    open.push_back(offscreen(std::move(dialog.window)));
    for (FixtureElement& element : dialog.offscreen) {
      offscreen_.push_back(std::move(element));
    }
  }
  return {.process = exampleOfficeProcess(app_),
          .children = std::move(roots),
          .offscreen = std::move(offscreen_),
          .open = std::move(open)};
}

}  // namespace

RunningApplication exampleOfficeProcess(OfficeApp app) {
  static const std::map<OfficeApp, std::pair<int, std::string>> processes{
      {OfficeApp::excel, {501, "Microsoft Excel"}},
      {OfficeApp::word, {502, "Microsoft Word"}},
      {OfficeApp::powerPoint, {503, "Microsoft PowerPoint"}}};
  // at() throws std::out_of_range for an app missing from the map.
  const auto& [pid, name] = processes.at(app);
  return {pid, std::string(bundleIdentifier(app)), name};
}

FixtureDesk exampleOfficeDesk(OfficeApp app, const ExampleOptions& options) {
  // A fresh Builder per call, so ids and offscreen elements start anew for each desk.
  return Builder(app, options).build();
}

nlohmann::json exampleOfficeFixture(OfficeApp app, const ExampleOptions& options) {
  // The same desk as exampleOfficeDesk, serialised by ApplicationFixture::toJson.
  return ApplicationFixture::toJson(exampleOfficeDesk(app, options));
}

}  // namespace velmora::desktop
