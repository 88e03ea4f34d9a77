/*
 * Builds example Excel dialogs as fixture element trees: a window, plus elements kept off screen
 * until a control opens or selects them. One DialogBuilder is used per dialog. Its helpers place
 * controls relative to the dialog's corner and give ids of the form "<dialog id> <name>". It
 * gathers pop-up menus and hidden tab panes in an off-screen list, which finish hands over
 * together with the window, so finish must be the last call. exampleDialog picks a layout by title
 * and falls back to a bare OK/Cancel dialog; dialogTitleFor turns a command's name into such a
 * title.
 */
#include "desktop/sim/ExampleDialogs.h"

#include <map>
#include <variant>

namespace velmora::desktop {
namespace {

using Elements = std::vector<FixtureElement>;

// Where the example's dialogs stand on the screen, in top-left coordinates.
constexpr double dialogX = 400;
constexpr double dialogY = 250;
constexpr double dialogWidth = 560;
constexpr double dialogHeight = 460;
// The height of one list row, menu entry and plain input. Lists and menus stack their rows at this
// step.
constexpr double rowHeight = 22;

// Makes the elements of one dialog at positions relative to its top-left corner, with ids below
// the dialog's own.
class DialogBuilder {
 public:
  // The id becomes the window's id and the prefix of every id this builder hands out.
  explicit DialogBuilder(std::string id) : id_(std::move(id)) {}

  // Shifts by the dialog's screen origin: frame(20, 32, 80, 20) lies at (420, 282) on screen.
  Rect frame(double x, double y, double width, double height) const {
    return {dialogX + x, dialogY + y, width, height};
  }
  // Fixtures refuse ids used twice, so names given to idFor must differ within one dialog, or
  // within the whole tree for nested dialogs.
  std::string idFor(const std::string& name) { return id_ + " " + name; }

  // The id comes from the title, so two buttons with the same title in one dialog would share an
  // id. Buttons are 24 high and 90 wide unless a width is given.
  FixtureElement button(const std::string& title, double x, double y, double width = 90) {
    return {.element = {.id = idFor(title),
                        .role = "AXButton",
                        .title = title,
                        .frame = frame(x, y, width, 24)}};
  }
  // Marks the button as closing the dialog when pressed; it is 80 wide, the size used by OK and
  // Cancel.
  FixtureElement closingButton(const std::string& title, double x, double y) {
    FixtureElement made = button(title, x, y, 80);
    made.element.closes = true;
    return made;
  }
  // The window's own close button in its title bar.
  FixtureElement titleBarClose() {
    return {.element = {.id = idFor("close button"),
                        .role = "AXButton",
                        .subrole = "AXCloseButton",
                        .description = "Close",
                        .frame = frame(8, 4, 14, 14),
                        .closes = true}};
  }
  FixtureElement radio(const std::string& title, double x, double y, bool on = false) {
    return toggle("AXRadioButton", title, x, y, 200, on);
  }
  FixtureElement check(const std::string& title, double x, double y, bool on = false) {
    return toggle("AXCheckBox", title, x, y, 240, on);
  }
  // The state is an integer value, 1 when on and 0 when off. Radios use a width of 200 and
  // checkboxes 240, each 18 high.
  FixtureElement toggle(const std::string& role, const std::string& title, double x, double y,
                        double width, bool on) {
    return {.element = {.id = idFor(title),
                        .role = role,
                        .title = title,
                        .value = std::int64_t{on ? 1 : 0},
                        .frame = frame(x, y, width, 18)}};
  }
  FixtureElement label(const std::string& text, double x, double y, double width) {
    // Labels get no id, so any number may share a text. The text is carried as the element's
    // value, not its title.
    return {.element = {.role = "AXStaticText", .value = text, .frame = frame(x, y, width, 20)}};
  }
  // An input without a name of its own: a label beside or above it names it.
  FixtureElement input(const std::string& role, const std::string& name, double x, double y,
                       double width, double height = rowHeight) {
    // Only the id carries the name; no title is set, so a nearby label is the only visible name.
    return {.element = {.id = idFor(name), .role = role, .frame = frame(x, y, width, height)}};
  }
  // A list whose rows are buttons, as Excel draws some of its lists.
  FixtureElement list(const std::string& name, double x, double y, double width,
                      const std::vector<std::string>& rows) {
    // The table is one row height per entry plus 2 above and 2 below: three rows give 22 × 3 + 4 =
    // 70. Each row and its button share one frame, inset by 2, and neither has an id.
    FixtureElement made = input("AXTable", name, x, y, width, rowHeight * double(rows.size()) + 4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Rect row = frame(x + 2, y + 2 + rowHeight * double(i), width - 4, rowHeight);
      made.children.push_back(
          {.element = {.role = "AXRow", .frame = row},
           .children = {{.element = {.role = "AXButton", .title = rows[i], .frame = row}}}});
    }
    return made;
  }
  // A pop-up button without a name; pressing it opens its menu below it.
  FixtureElement popUp(const std::string& name, double x, double y, double width,
                       const std::vector<std::string>& items) {
    // The menu's id is the pop-up's id followed by " menu", so the menu of "symbol" is "<dialog
    // id> symbol menu".
    const std::string menuId = idFor(name + " menu");
    Elements entries;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The entries stack one row apart, starting a row below the button, and choosing any of them
      // closes the menu.
      entries.push_back(
          {.element = {.role = "AXMenuItem",
                       .title = items[i],
                       .frame = frame(x, y + rowHeight * double(i + 1), width, rowHeight),
                       .closes = true}});
    }
    // The menu goes to the off-screen list rather than into the dialog. It appears only when the
    // button opens it.
    offscreen_.push_back(
        {.element = {.id = menuId,
                     .role = "AXMenu",
                     .frame = frame(x, y + rowHeight, width, rowHeight * double(items.size()))},
         .children = std::move(entries)});
    FixtureElement made = input("AXPopUpButton", name, x, y, width);
    // Either a press or the show-menu action opens the menu.
    made.element.opens = OpensBehaviour{.element = menuId, .on = {"AXPress", "AXShowMenu"}};
    return made;
  }
  FixtureElement group(const std::string& role, double x, double y, double width, double height,
                       Elements children) {
    return {.element = {.role = role, .frame = frame(x, y, width, height)},
            .children = std::move(children)};
  }
  // Tab buttons in a row over one pane at a time; the first pane is shown.
  FixtureElement tabs(const std::vector<std::pair<std::string, Elements>>& panes) {
    Elements children;
    double x = 20;
    for (std::size_t i = 0; i < panes.size(); ++i) {
      const auto& [title, controls] = panes[i];
      const std::string paneId = idFor(title + " pane");
      // The tab width grows with the title's byte count: "Number" is 16 + 8 × 6 = 64 wide, so the
      // next tab starts at 20 + 64 + 4 = 88.
      const double width = 16 + 8 * double(title.size());
      // Only the first tab starts selected, matching the one pane placed in the group. Each tab
      // switches to its own pane by id.
      children.push_back({.element = {.id = idFor(title + " tab"),
                                      .role = "AXRadioButton",
                                      .subrole = "AXTabButton",
                                      .title = title,
                                      .value = std::int64_t{i == 0 ? 1 : 0},
                                      .frame = frame(x, 34, width, 24),
                                      .selects = SelectsBehaviour{.body = paneId}}});
      x += width + 4;
      // All panes share one frame; the controls inside them keep the dialog-relative positions
      // their makers gave them.
      FixtureElement pane{.element = {.id = paneId,
                                      .role = "AXScrollArea",
                                      .description = title,
                                      .frame = frame(10, 62, dialogWidth - 20, 330)},
                          .children = controls};
      // Only the first pane joins the tab group; the others wait off screen until their tab
      // selects them.
      if (i == 0) {
        children.push_back(std::move(pane));
      } else {
        offscreen_.push_back(std::move(pane));
      }
    }
    // The group spans y 30 to 392, enclosing the tab row at y 34 and the panes from y 62 to 392.
    return {.element = {.role = "AXTabGroup", .frame = frame(10, 30, dialogWidth - 20, 362)},
            .children = std::move(children)};
  }
  Elements okAndCancel() {
    // Cancel and OK sit at the bottom right, 420 down in the 460-high dialog, and both close it.
    return {closingButton("Cancel", 370, 420), closingButton("OK", 460, 420)};
  }

  // Arguments are built before this body runs, so menus and panes made while building the children
  // are already in the list. Moving the list out leaves the builder with nothing further to hand
  // over.
  ExampleDialog finish(const std::string& title, Elements children) {
    FixtureElement window{.element = {.id = id_,
                                      .role = "AXWindow",
                                      .subrole = "AXDialog",
                                      .title = title,
                                      .frame = Rect{dialogX, dialogY, dialogWidth, dialogHeight}},
                          .children = std::move(children)};
    return {std::move(window), std::move(offscreen_)};
  }

 private:
  // The window's id and the prefix of every other id.
  std::string id_;
  // Menus and hidden panes, in the order they were made, held until finish moves them out.
  Elements offscreen_;
};

// One element or a run of them, laid one after another by joined().
using Part = std::variant<FixtureElement, Elements>;

// Flattens the parts in the order given. A braced list is evaluated left to right, so off-screen
// elements are recorded in the order their controls appear. Each part is copied out of the
// initializer list.
Elements joined(std::initializer_list<Part> parts) {
  Elements all;
  for (const Part& part : parts) {
    if (const auto* many = std::get_if<Elements>(&part)) {
      all.insert(all.end(), many->begin(), many->end());
    } else {
      all.push_back(std::get<FixtureElement>(part));
    }
  }
  return all;
}
ExampleDialog pasteSpecial(DialogBuilder& d) {
  Elements paste;
  const std::vector<std::string> pasteChoices{"All",
                                              "Formulas",
                                              "Values",
                                              "Formats",
                                              "Comments and Notes",
                                              "Validation",
                                              "All using source theme",
                                              "All except borders",
                                              "Column widths",
                                              "Formula and number formats",
                                              "Values and number formats",
                                              "All, merge conditional formats"};
  for (std::size_t i = 0; i < pasteChoices.size(); ++i) {
    // Twelve choices in two columns of six, 260 apart: "All except borders" (index 7) lands at x
    // 20 + 260 = 280 and y 56 + 22 × 1 = 78. Only "All" starts on.
    paste.push_back(
        d.radio(pasteChoices[i], 20 + 260 * double(i / 6), 56 + 22 * double(i % 6), i == 0));
  }
  Elements operation;
  const std::vector<std::string> operations{"None", "Add", "Subtract", "Multiply", "Divide"};
  for (std::size_t i = 0; i < operations.size(); ++i) {
    // Five operations in columns of three: "Multiply" (index 3) is at x 280, y 222. Only "None"
    // starts on.
    operation.push_back(
        d.radio(operations[i], 20 + 260 * double(i / 3), 222 + 22 * double(i % 3), i == 0));
  }
  return d.finish(
      "Paste Special",
      joined({d.label("Paste", 20, 32, 80), d.group("AXRadioGroup", 16, 52, 530, 136, paste),
              d.label("Operation", 20, 198, 80),
              d.group("AXRadioGroup", 16, 218, 530, 72, operation), d.check("Skip Blanks", 20, 300),
              d.check("Transpose", 280, 300),
              // The link's address sits right of its label; "As:" names the list below it.
              d.label("Paste link:", 20, 330, 80), d.input("AXTextField", "link", 104, 329, 200),
              d.label("As:", 20, 356, 40), d.list("as", 20, 378, 240, {"Picture", "Text"}),
              d.check("Display as icon", 280, 356), d.button("Paste Link", 20, 420, 100),
              d.okAndCancel()}));
}

// The "Special..." button comes ready-made, because it must open the Go to Special window that
// exampleDialog builds with another builder.
ExampleDialog goTo(DialogBuilder& d, FixtureElement special) {
  // "Special..." swaps this dialog for "Go to Special".
  special.element.closes = true;
  return d.finish(
      "Go to",
      joined({d.titleBarClose(), d.label("Go to:", 20, 32, 60),
              d.list("places", 20, 54, 520, {"Sheet1!$A$1", "Sheet1!$B$4:$C$9", "Totals"}),
              d.label("Reference:", 20, 150, 80),
              d.input("AXTextField", "reference", 104, 149, 300), special, d.okAndCancel()}));
}

ExampleDialog goToSpecial(DialogBuilder& d) {
  const std::vector<std::string> choices{
      "Comments",       "Notes",         "Constants", "Formulas",           "Blanks",
      "Current region", "Current array", "Objects",   "Row differences",    "Column differences",
      "Precedents",     "Dependents",    "Last cell", "Visible cells only", "Conditional formats",
      "Data validation"};
  Elements radios;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Sixteen choices in two columns of eight, 24 apart: "Column differences" (index 9) is at x
    // 280, y 60. Only "Comments" starts on.
    radios.push_back(
        d.radio(choices[i], 20 + 260 * double(i / 8), 36 + 24 * double(i % 8), i == 0));
  }
  return d.finish("Go to Special", joined({d.group("AXRadioGroup", 16, 32, 530, 200, radios),
                                           d.check("Numbers", 40, 250), d.check("Text", 40, 272),
                                           d.check("Logicals", 40, 294), d.check("Errors", 40, 316),
                                           d.okAndCancel()}));
}

// The pop-ups inside each pane add their menus to the off-screen list first; tabs then adds the
// five hidden panes after them.
ExampleDialog formatCells(DialogBuilder& d) {
  Elements number{
      d.label("Category:", 10, 70, 80),
      d.list("category", 10, 92, 150, {"General", "Number", "Currency", "Date", "Text"}),
      // A label naming nothing: the sample itself is text.
      d.label("Sample:", 180, 70, 60), d.label("1,234.50", 250, 70, 100),
      d.label("Decimal places:", 180, 100, 110), d.input("AXIncrementor", "decimals", 294, 99, 60),
      d.label("Symbol:", 180, 130, 60), d.popUp("symbol", 244, 129, 120, {"£", "$", "€"}),
      d.label("Negative numbers:", 180, 160, 140),
      d.list("negatives", 180, 182, 200, {"-1,234.10", "(1,234.10)"}),
      d.label("Type:", 180, 250, 50), d.input("AXTextField", "type", 234, 249, 200),
      d.label("Language (Location):", 180, 280, 150),
      d.popUp("language", 334, 279, 160, {"English (United Kingdom)", "English (United States)"})};
  Elements alignment{
      d.label("Horizontal alignment:", 10, 70, 160),
      d.popUp("horizontal", 10, 92, 160, {"General", "Left (Indent)", "Centre", "Right"}),
      d.label("Vertical alignment:", 10, 122, 160),
      d.popUp("vertical", 10, 144, 160, {"Top", "Centre", "Bottom"}),
      d.label("Indent:", 190, 92, 60), d.input("AXIncrementor", "indent", 254, 91, 60),
      d.check("Wrap text", 10, 190), d.check("Shrink to fit", 10, 212),
      d.check("Merge cells", 10, 234), d.label("Degrees:", 340, 150, 70),
      d.input("AXIncrementor", "degrees", 414, 149, 60),
      // Excel offers this only for distributed alignment; its box stays usable inside.
      d.group("AXGroup", 190, 190, 300, 30, {d.check("Justify distributed", 190, 194)})};
  // back() is the group made just above, so that group must stay last in the list. Only the group
  // is disabled; the checkbox inside keeps its default.
  alignment.back().element.enabled = false;
  Elements font{d.label("Font:", 10, 70, 50),
                d.input("AXTextField", "font", 10, 92, 180),
                d.label("Font style:", 200, 70, 80),
                d.list("font style", 200, 92, 120, {"Regular", "Italic", "Bold"}),
                d.label("Size:", 330, 70, 40),
                d.input("AXComboBox", "size", 330, 92, 60),
                d.label("Underline:", 10, 190, 80),
                d.popUp("underline", 10, 212, 180, {"None", "Single"}),
                d.label("Colour:", 200, 190, 60),
                d.popUp("colour", 200, 212, 120, {"Automatic", "Red"}),
                d.check("Normal font", 330, 212),
                d.check("Strikethrough", 10, 250),
                d.check("Superscript", 10, 272),
                d.check("Subscript", 10, 294)};
  Elements border{d.button("None", 10, 70, 70),
                  d.button("Outline", 90, 70, 70),
                  d.button("Inside", 170, 70, 70),
                  d.label("Line Style:", 260, 70, 80),
                  d.list("line style", 260, 92, 120, {"Thin", "Thick"}),
                  d.label("Line Colour:", 260, 170, 90),
                  d.popUp("line colour", 354, 169, 120, {"Automatic", "Black"})};
  Elements fill{d.label("Background colour:", 10, 70, 140),
                d.popUp("background", 10, 92, 160, {"No Colour"}),
                d.button("Fill Effects...", 10, 130, 120),
                d.button("More Colours...", 140, 130, 120),
                d.label("Pattern colour:", 280, 70, 110),
                d.popUp("pattern colour", 280, 92, 160, {"Automatic"}),
                d.label("Pattern style:", 280, 122, 110),
                d.popUp("pattern style", 280, 144, 160, {"Solid"})};
  Elements protection{d.check("Locked", 10, 70, true), d.check("Hidden", 10, 92)};
  return d.finish("Format Cells", joined({d.tabs({{"Number", number},
                                                  {"Alignment", alignment},
                                                  {"Font", font},
                                                  {"Border", border},
                                                  {"Fill", fill},
                                                  {"Protection", protection}}),
                                          d.okAndCancel()}));
}

ExampleDialog zoom(DialogBuilder& d) {
  Elements radios;
  const std::vector<std::string> scales{"200%", "100%", "75%", "50%", "25%", "Fit selection"};
  for (std::size_t i = 0; i < scales.size(); ++i) {
    // Only "100%" starts on. "Custom:" takes a seventh line at y 36 + 22 × 6 = 168, the same line
    // as the custom text field.
    radios.push_back(d.radio(scales[i], 20, 36 + 22 * double(i), scales[i] == "100%"));
  }
  radios.push_back(d.radio("Custom:", 20, 36 + 22 * 6.0));
  return d.finish(
      "Zoom", joined({d.group("AXRadioGroup", 16, 32, 300, 170, radios),
                      d.input("AXTextField", "custom", 120, 36 + 22 * 6.0, 80), d.okAndCancel()}));
}

ExampleDialog sort(DialogBuilder& d) {
  FixtureElement deleteLevel = d.button("Delete Level", 220, 32, 100);
  deleteLevel.element.enabled = false;  // only one level: nothing to delete
  // Each level is a row of pop-up buttons inside the table; they are not lettered.
  FixtureElement levels = d.input("AXTable", "levels", 20, 70, 520, 80);
  // These pop-ups are made by hand, so unlike those from popUp they have no ids and no menus to
  // open.
  levels.children = {{.element = {.role = "AXRow", .frame = d.frame(22, 72, 516, 24)},
                      .children = {{.element = {.role = "AXPopUpButton",
                                                .title = "Column A",
                                                .frame = d.frame(60, 72, 140, 24)}},
                                   {.element = {.role = "AXPopUpButton",
                                                .title = "Cell Values",
                                                .frame = d.frame(210, 72, 140, 24)}},
                                   {.element = {.role = "AXPopUpButton",
                                                .title = "A to Z",
                                                .frame = d.frame(360, 72, 140, 24)}}}}};
  return d.finish(
      "Sort",
      joined({d.titleBarClose(), d.button("Add Level", 20, 32, 90),
              d.button("Copy Level", 120, 32, 90), deleteLevel, d.button("Options...", 330, 32, 90),
              d.check("My list has headers", 430, 34), levels, d.okAndCancel()}));
}

ExampleDialog dataValidation(DialogBuilder& d) {
  Elements settings{
      d.label("Allow:", 10, 70, 60),
      d.popUp("allow", 10, 92, 180, {"Any value", "Whole number", "List"}),
      d.check("Ignore blank", 220, 92, true),
      d.label("Data:", 10, 122, 60),
      d.popUp("data", 10, 144, 180, {"between", "not between"}),
      d.check("In-cell drop-down", 220, 114, true),
      d.check("Apply these changes to all other cells with the same settings", 10, 300)};
  Elements input{d.check("Show input message when cell is selected", 10, 70, true),
                 d.label("Title:", 10, 100, 60),
                 d.input("AXTextField", "input title", 10, 122, 300),
                 d.label("Input message:", 10, 152, 120),
                 d.input("AXTextArea", "input message", 10, 174, 300, 100)};
  Elements error{d.check("Show error alert after invalid data has been entered", 10, 70, true),
                 d.label("Style:", 10, 100, 60),
                 d.popUp("style", 10, 122, 120, {"Stop", "Warning"}),
                 d.label("Title:", 150, 100, 60),
                 d.input("AXTextField", "error title", 150, 122, 300),
                 d.label("Error message:", 150, 152, 120),
                 d.input("AXTextArea", "error message", 150, 174, 300, 100)};
  return d.finish(
      "Data Validation",
      joined({d.tabs({{"Settings", settings}, {"Input Message", input}, {"Error Alert", error}}),
              d.button("Clear All", 20, 420), d.okAndCancel()}));
}

// A dialog that the table does not know: every control takes a letter of its own name.
ExampleDialog newName(DialogBuilder& d) {
  return d.finish(
      "New Name",
      joined({d.label("Name:", 20, 32, 60), d.input("AXTextField", "name", 110, 31, 300),
              d.label("Scope:", 20, 62, 60), d.popUp("scope", 110, 61, 200, {"Workbook", "Sheet1"}),
              d.label("Comment:", 20, 92, 80), d.input("AXTextArea", "comment", 20, 114, 520, 80),
              // Two labels name the reference: the one beside it and the one above it.
              d.label("Range:", 110, 210, 60), d.label("Refers to:", 20, 234, 80),
              d.input("AXTextField", "refers to", 110, 232, 380),
              d.button("Collapse Dialogue", 500, 232, 24), d.okAndCancel()}));
}

}  // namespace

// Known commands map to their dialog's own title. Any other name loses its last three characters,
// taken to be "...": "Format Cells..." gives "Format Cells" and "Zoom..." gives "Zoom".
std::string dialogTitleFor(const std::string& commandName) {
  static const std::map<std::string, std::string> titled{{"Custom Sort...", "Sort"},
                                                         {"Sort...", "Sort"},
                                                         {"Validation...", "Data Validation"},
                                                         {"Define Name...", "New Name"}};
  if (auto found = titled.find(commandName); found != titled.end()) {
    return found->second;
  }
  return commandName.substr(0, commandName.size() - 3);
}

// Picks a layout by the exact title. The builder's id names the window and prefixes every
// control's id.
ExampleDialog exampleDialog(const std::string& title, const std::string& id) {
  DialogBuilder d(id);
  if (title == "Paste Special") {
    return pasteSpecial(d);
  }
  if (title == "Go to") {
    // Go to Special gets its own builder, so its ids fall under id + " special". That window id is
    // what the Special... button opens.
    DialogBuilder inner(id + " special");
    ExampleDialog special = goToSpecial(inner);
    FixtureElement button = d.button("Special...", 20, 420, 100);
    button.element.opens = OpensBehaviour{.element = special.window.element.id, .on = {"AXPress"}};
    ExampleDialog made = goTo(d, std::move(button));
    // The whole Go to Special window, followed by its own menus and hidden panes, goes off screen
    // in Go to's result until the button opens it.
    made.offscreen.push_back(std::move(special.window));
    for (FixtureElement& element : special.offscreen) {
      made.offscreen.push_back(std::move(element));
    }
    return made;
  }
  if (title == "Go to Special") {
    return goToSpecial(d);
  }
  if (title == "Format Cells") {
    return formatCells(d);
  }
  if (title == "Zoom") {
    return zoom(d);
  }
  if (title == "Sort") {
    return sort(d);
  }
  if (title == "Data Validation") {
    return dataValidation(d);
  }
  if (title == "New Name") {
    return newName(d);
  }
  // An unknown title gets a window with only OK and Cancel and no off-screen elements.
  return d.finish(title, d.okAndCancel());
}

}  // namespace velmora::desktop
