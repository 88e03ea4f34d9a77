// Sequences through the session on the example Excel windows generated from the tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Accessibility.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using desktop::ExampleOptions;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::OfficeHarness;

using Texts = std::vector<std::string>;

ExampleOptions withTabs(Texts contextual, bool american = false) {
  ExampleOptions options;
  options.contextualTabs = std::move(contextual);
  options.american = american;
  return options;
}

// An example Excel window with a session on it, at its first level.
struct ExcelOnScreen {
  explicit ExcelOnScreen(const ExampleOptions& options = {})
      : excel(office.example(OfficeApp::excel, options)) {
    if (excel) {
      office.session().start(excel->process().pid, OfficeApp::excel);
    }
  }
  // Each text is typed as one key.
  void type(const Texts& keys) {
    for (const std::string& key : keys) {
      office.session().type(key);
    }
  }
  bool completed() {
    const auto& log = office.log().events();
    return !log.empty() && log.back() == "show |" &&
           std::find(log.begin(), log.end(), "complete") != log.end();
  }

  OfficeHarness office;
  std::shared_ptr<desktop::SimulatedApplication> excel;
};

// The keys of the badges of one report: "show H@10,62 F@96,0 |" gives H, F.
Texts badgeKeys(const std::string& report) {
  Texts keys;
  std::istringstream words(report);
  std::string word;
  while (words >> word) {
    if (const auto at = word.find('@'); at != std::string::npos) {
      keys.push_back(word.substr(0, at));
    }
  }
  return keys;
}

TEST(ExampleExcel, FirstLevelLettersTheTabsTheMenuTitlesAndTheQuickAccessButtons) {
  for (const bool american : {false, true}) {
    ExcelOnScreen screen(withTabs({}, american));
    ASSERT_TRUE(screen.excel);
    const auto reports = screen.office.log().events();
    ASSERT_EQ(reports.size(), 1u);
    // One badge per menu-bar title, over the title; the disabled Redo shows no 3.
    EXPECT_EQ(badgeKeys(reports.front()),
              (Texts{"H", "N", "P", "M", "A", "R", "W", "JI", "U", "L", "F",
                     "E", "V", "I", "O", "T", "D", "Y", "1",  "2", "Q", "ZS"}))
        << reports.front();
    EXPECT_NE(reports.front().find(" F@96,0 "), std::string::npos) << "over the File menu";
  }
}

struct TabCase {
  std::string label;
  Texts contextual;
  std::string keys;
  std::string tab;  // the British name, by which the example names its button and body
  bool pressed;     // false for the tab selected at the start
  Texts unseen;     // the keys of entries that the window's differences leave without letters
};

std::ostream& operator<<(std::ostream& out, const TabCase& c) {
  return out << c.label;
}

class EveryTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(EveryTab, OpensItsTabAndLettersEveryEntryOnScreen) {
  const TabCase& c = GetParam();
  ExcelOnScreen screen(withTabs(c.contextual));
  ASSERT_TRUE(screen.excel);

  screen.office.type(c.keys);

  ASSERT_EQ(screen.office.session().levels().size(), 2u)
      << ::testing::PrintToString(screen.office.log().events());
  EXPECT_EQ(screen.excel->events(), c.pressed ? Texts{"AXPress #" + c.tab + " tab"} : Texts{});
  EXPECT_TRUE(screen.excel->isOnScreen(c.tab + " tab body"));
  const Level& level = screen.office.session().levels().back();
  EXPECT_THAT(level.hints, Not(IsEmpty()));
  EXPECT_EQ(level.unseen, c.unseen);
}

INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, EveryTab,
    ::testing::Values(
        // Absent "Decrease Font Size", scrolled-out "Decrease Indent", disabled "Number Format".
        TabCase{"Home", {}, "H", "Home", false, {"FK", "5", "N"}},
        // "Pictures", "Shapes", "SmartArt" and "Screenshot" are folded into "Illustrations".
        TabCase{"Insert", {}, "N", "Insert", true, {"P", "SH", "M", "SC"}},
        TabCase{"PageLayout", {}, "P", "Page Layout", true, {}},
        TabCase{"Formulas", {}, "M", "Formulas", true, {}},
        TabCase{"Data", {}, "A", "Data", true, {}}, TabCase{"Review", {}, "R", "Review", true, {}},
        // The Freeze Panes menu button stands in the place of the separate buttons.
        TabCase{"View", {}, "W", "View", true, {"FF", "FF", "FR", "FC"}},
        TabCase{"Draw", {}, "JI", "Draw", true, {}},
        TabCase{"Automate", {}, "U", "Automate", true, {}},
        TabCase{"Developer", {}, "L", "Developer", true, {}},
        TabCase{"Table", {"Table"}, "JT", "Table", true, {}},
        TabCase{"ChartDesign", {"Chart Design", "Format"}, "JC", "Chart Design", true, {}},
        TabCase{"ChartFormat", {"Chart Design", "Format"}, "JA", "Format", true, {}},
        TabCase{"PivotTableAnalyse",
                {"Pivot Table Analyse", "Design"},
                "JT",
                "Pivot Table Analyse",
                true,
                {}},
        TabCase{"PivotTableDesign", {"Pivot Table Analyse", "Design"}, "JY", "Design", true, {}},
        TabCase{"ShapeFormat", {"Shape Format"}, "JD", "Shape Format", true, {}},
        TabCase{"PictureFormat", {"Picture Format"}, "JP", "Picture Format", true, {}},
        TabCase{"SmartArtDesign", {"SmartArt Design", "Format"}, "JS", "SmartArt Design", true, {}},
        TabCase{"SmartArtFormat", {"SmartArt Design", "Format"}, "JO", "Format", true, {}},
        TabCase{"HeaderFooter", {"Header & Footer"}, "JH", "Header & Footer", true, {}},
        TabCase{"Sparkline", {"Sparkline"}, "JD", "Sparkline", true, {}},
        TabCase{"Timeline", {"Timeline"}, "JL", "Timeline", true, {}},
        TabCase{"Slicer", {"Slicer"}, "JO", "Slicer", true, {}},
        TabCase{"Equation", {"Equation"}, "JE", "Equation", true, {}}),
    [](const auto& test) { return test.param.label; });

struct SequenceCase {
  std::string label;
  ExampleOptions options;
  Texts keys;
  Texts received;  // what the application received, in order
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c) {
  return out << c.label;
}

class CompletedSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(CompletedSequence, RunsItsCommandAndEnds) {
  const SequenceCase& c = GetParam();
  ExcelOnScreen screen(c.options);
  ASSERT_TRUE(screen.excel);

  screen.type(c.keys);

  EXPECT_EQ(screen.excel->events(), c.received);
  EXPECT_TRUE(screen.completed()) << ::testing::PrintToString(screen.office.log().events());
  EXPECT_THAT(screen.office.log().events(), Not(Contains("beep")));
}

ExampleOptions omitting(std::string control) {
  ExampleOptions options;
  options.omitted = {std::move(control)};
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, CompletedSequence,
    ::testing::Values(
        // Home is selected already, so it is not pressed again.
        SequenceCase{
            "HomeAutoSumSum", {}, {"H", "U", "S"}, {"AXShowMenu #Auto-sum", "AXPress #Sum"}},
        SequenceCase{"EqualsAtTheFirstLevel", {}, {"="}, {"AXShowMenu #Auto-sum", "AXPress #Sum"}},
        // With the menu button on screen, F takes it and FF finds no element of its own.
        SequenceCase{
            "FreezePanesMenuButton",
            {},
            {"W", "F", "F"},
            {"AXPress #View tab", "AXShowMenu #Freeze Panes", "AXPress #Freeze Panes (2)"}},
        SequenceCase{"FreezePanesSeparateButtons",
                     omitting("Freeze Panes/AXMenuButton"),
                     {"W", "F", "F"},
                     {"AXPress #View tab", "AXPress #Freeze Panes"}},
        // The Paste menu begins with the heading "Paste"; its letter P is on the second "Paste".
        SequenceCase{"PasteMenuSecondPaste",
                     {},
                     {"H", "V", "P"},
                     {"AXShowMenu #Paste", "AXPress #Paste (2)"}},
        SequenceCase{"PasteMenuSecondPasteValues",
                     {},
                     {"H", "V", "V"},
                     {"AXShowMenu #Paste", "AXPress #Paste Values"}},
        SequenceCase{"SubmenuOfAMenu",
                     {},
                     {"H", "B", "I", "A"},
                     {"AXShowMenu #Borders", "AXShowMenu #Line Colour", "AXPress #Automatic"}},
        // A gallery shown in the ribbon: its first style takes the keyboard, then it opens whole.
        SequenceCase{"GalleryInTheRibbon",
                     withTabs({"Chart Design", "Format"}),
                     {"J", "C", "S"},
                     {"AXPress #Chart Design tab", "AXFocused AXButton desc='Style 1'",
                      "AXShowMenu #Quick Styles"}},
        SequenceCase{
            "PensGallery",
            {},
            {"J", "I", "G"},
            {"AXPress #Draw tab", "AXFocused AXButton desc='Style 1'", "AXShowMenu #Pens"}},
        // A name is typed into its field, so the keyboard goes there and the sequence ends.
        SequenceCase{"TextFieldInTheRibbon",
                     withTabs({"Table"}),
                     {"J", "T", "A"},
                     {"AXPress #Table tab", "AXFocused #Table Name:"}},
        SequenceCase{"ComboBoxInTheRibbon", {}, {"H", "F", "F"}, {"AXFocused #Font:"}},
        // A pop-up button's menu hangs from the button.
        SequenceCase{
            "PopUpButtonMenu",
            {},
            {"P", "O", "L"},
            {"AXPress #Page Layout tab", "AXShowMenu #Orientation (2)", "AXPress #Landscape"}},
        SequenceCase{"MenuBarCommand", {}, {"E", "I", "D"}, {"AXPress AXMenuItem 'Down'"}},
        SequenceCase{"MenuBarCommandOfTheApplicationMenu",
                     {},
                     {"F", "T"},
                     {"AXPress AXMenuItem 'Preferences...'"}},
        SequenceCase{"QuickAccessDigit", {}, {"2"}, {"AXPress AXButton desc='Undo'"}}),
    [](const auto& test) { return test.param.label; });

TEST(ExampleExcel, EntryWithAnUnlistedMenuOpensItsGalleryAndEnds) {
  ExcelOnScreen screen;
  ASSERT_TRUE(screen.excel);

  screen.type({"H", "G"});

  EXPECT_EQ(screen.excel->events(), Texts{"AXShowMenu #Show Phonetic Fields"});
  EXPECT_TRUE(screen.completed()) << ::testing::PrintToString(screen.office.log().events());
  screen.office.clock().advance(std::chrono::milliseconds(100));  // Office opens it a moment later
  const auto opened = children(screen.excel->element("Show Phonetic Fields"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(role(opened.front()), "AXPopover") << "the gallery stays open";
}

// Escape on a submenu's level presses the submenu's own close button: the menu it came from stays
// open and lettered.
TEST(ExampleExcel, ASubmenuWindowIsClosedByItsCloseSubmenuButton) {
  ExcelOnScreen screen;
  ASSERT_TRUE(screen.excel);
  screen.type({"H", "B", "I"});
  ASSERT_TRUE(screen.excel->isOnScreen("Line Colour menu"));
  screen.excel->clearEvents();

  screen.office.session().back();

  EXPECT_EQ(screen.excel->events(), Texts{"AXPress #Line Colour menu close submenu"});
  EXPECT_FALSE(screen.excel->isOnScreen("Line Colour menu"));
  EXPECT_TRUE(screen.excel->isOnScreen("Borders menu"));
  EXPECT_EQ(screen.office.session().levels().size(), 3u) << "back on the Borders level";
  screen.type({"A"});
  EXPECT_EQ(screen.excel->events().back(), "AXPress #All Borders");
}

TEST(ExampleExcel, APopUpButtonsMenuIsLetteredAndCancelledByEscape) {
  ExcelOnScreen screen;
  ASSERT_TRUE(screen.excel);
  screen.type({"P", "O"});
  ASSERT_EQ(screen.office.session().levels().size(), 3u);
  EXPECT_EQ(badgeKeys(screen.office.log().events().back()), (Texts{"P", "L"}));
  screen.excel->clearEvents();

  screen.office.session().back();

  EXPECT_EQ(screen.excel->events(), Texts{"AXCancel #Orientation pop-up menu (2)"});
  EXPECT_FALSE(screen.excel->isOnScreen("Orientation pop-up menu (2)"));
}

TEST(ExampleExcel, CommandFoldedIntoAGroupOpensTheGroupAndRunsInIt) {
  ExcelOnScreen screen;
  ASSERT_TRUE(screen.excel);

  screen.type({"N", "S", "H"});

  const Texts received = screen.excel->events();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front(), "AXPress #Insert tab");
  EXPECT_EQ(received.back(), "AXShowMenu #Shapes");
  EXPECT_THAT(received, Contains("AXShowMenu #Illustrations group"));
  EXPECT_TRUE(screen.completed()) << ::testing::PrintToString(screen.office.log().events());
}

// A contextual tab is lettered only while its own title, or the title it stands beside, is on
// the ribbon; two tabs of one title take its buttons in table order.
struct ContextualCase {
  std::string label;
  ExampleOptions options;
  Texts keys;
  Texts received;  // empty: the keys find no tab and beep
};

std::ostream& operator<<(std::ostream& out, const ContextualCase& c) {
  return out << c.label;
}

class ContextualTab : public ::testing::TestWithParam<ContextualCase> {};

TEST_P(ContextualTab, IsOfferedOnlyBesideItsOwnTitle) {
  const ContextualCase& c = GetParam();
  ExcelOnScreen screen(c.options);
  ASSERT_TRUE(screen.excel);

  screen.type(c.keys);

  EXPECT_EQ(screen.excel->events(), c.received);
  if (c.received.empty()) {
    EXPECT_THAT(screen.office.log().events(), Contains("beep"));
    EXPECT_EQ(screen.office.session().levels().size(), 1u) << "still at the first level";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, ContextualTab,
    ::testing::Values(ContextualCase{"ChartFormat",
                                     withTabs({"Chart Design", "Format"}),
                                     {"J", "A", "E"},
                                     {"AXPress #Format tab", "AXPress #Chart Elements"}},
                      ContextualCase{"NoSmartArtFormatBesideChartDesign",
                                     withTabs({"Chart Design", "Format"}),
                                     {"J", "O"},
                                     {}},
                      ContextualCase{"SmartArtFormat",
                                     withTabs({"SmartArt Design", "Format"}),
                                     {"J", "O", "N"},
                                     {"AXPress #Format tab", "AXPress #Larger"}},
                      ContextualCase{"NoChartFormatBesideSmartArtDesign",
                                     withTabs({"SmartArt Design", "Format"}),
                                     {"J", "A"},
                                     {}},
                      ContextualCase{"BothFormatsChartTakesTheFirst",
                                     withTabs({"Chart Design", "SmartArt Design", "Format"}),
                                     {"J", "A", "E"},
                                     {"AXPress #Format tab", "AXPress #Chart Elements"}},
                      ContextualCase{"BothFormatsSmartArtTakesTheSecond",
                                     withTabs({"Chart Design", "SmartArt Design", "Format"}),
                                     {"J", "O", "N"},
                                     {"AXPress #Format tab (2)", "AXPress #Larger"}},
                      ContextualCase{
                          "TableTab", withTabs({"Table"}), {"J", "T"}, {"AXPress #Table tab"}},
                      ContextualCase{"PivotTableAnalyseTab",
                                     withTabs({"Pivot Table Analyse", "Design"}),
                                     {"J", "T"},
                                     {"AXPress #Pivot Table Analyse tab"}},
                      ContextualCase{"NoTableTitleOnTheRibbon", {}, {"J", "T"}, {}},
                      ContextualCase{"SparklineWithoutShapeFormat",
                                     withTabs({"Sparkline"}),
                                     {"J", "D"},
                                     {"AXPress #Sparkline tab"}}),
    [](const auto& test) { return test.param.label; });

// American names, in the American window and the few that a British window shows, reach the
// tables' British names.
INSTANTIATE_TEST_SUITE_P(
    AmericanNames, CompletedSequence,
    ::testing::Values(
        SequenceCase{"CenterInTheBritishWindow", {}, {"H", "A", "C"}, {"AXPress #Center"}},
        SequenceCase{"FontColorMenuInTheBritishWindow",
                     {},
                     {"H", "F", "C", "A"},
                     {"AXShowMenu #Font Color", "AXPress #Automatic (2)"}},
        SequenceCase{"Center", withTabs({}, true), {"H", "A", "C"}, {"AXPress #Center"}},
        SequenceCase{"MergeAndCenterMenu",
                     withTabs({}, true),
                     {"H", "M", "C"},
                     {"AXShowMenu #Merge & Center", "AXPress #Merge & Center (2)"}},
        SequenceCase{"ColorGallery",
                     withTabs({"Picture Format"}, true),
                     {"J", "P", "I"},
                     {"AXPress #Picture Format tab", "AXShowMenu #Color"}},
        SequenceCase{"PivotTableAnalyzeTab",
                     withTabs({"Pivot Table Analyse"}, true),
                     {"J", "T", "G"},
                     {"AXPress #Pivot Table Analyse tab", "AXPress #Field Settings"}}),
    [](const auto& test) { return test.param.label; });

// Within one level build or one poll no attribute of one element is read twice. Each step starts
// a new watch; the application begins a new step of its own at every action and every wait.
TEST(ExampleExcel, BuildingALevelReadsNoAttributeTwice) {
  ExcelOnScreen screen;  // started already; the steps start again
  ASSERT_TRUE(screen.excel);
  Session& session = screen.office.session();
  const ProcessId pid = screen.excel->process().pid;
  session.cancel(true);

  const std::vector<std::pair<std::string, std::function<void()>>> steps{
      {"first level", [&] { session.start(pid, OfficeApp::excel); }},
      {"Home, selected already", [&] { session.type("H"); }},
      {"Paste menu", [&] { session.type("V"); }},
      {"back to the first level", [&] { session.back(), session.back(); }},
      {"Insert, pressed and polled", [&] { session.type("N"); }},
      {"Illustrations group",
       [&] {
         screen.type({"Z", "I"});
       }},
      {"a later Option tap", [&] { session.cancel(true), session.start(pid, OfficeApp::excel); }},
  };
  for (const auto& [step, run] : steps) {
    screen.excel->watchRepeats();
    run();
    std::ostringstream repeats;
    for (const auto& read : screen.excel->repeatedReads()) {
      repeats << ' ' << read.element << ' ' << read.attribute << " x" << read.times << ';';
    }
    EXPECT_EQ(repeats.str(), "") << step;
  }
  EXPECT_EQ(session.levels().size(), 1u) << ::testing::PrintToString(screen.office.log().events());
}

}  // namespace
}  // namespace velmora
