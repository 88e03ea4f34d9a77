#include <gtest/gtest.h>

#include "engine/ExcelNames.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using testing::OfficeHarness;
using Events = std::vector<std::string>;

// An Excel window with a few tabs (two "Format" buttons beside "Chart Design"), a quick-access
// toolbar, a menu bar and a Home body whose controls are in, out of and beside view.
constexpr std::string_view excelWindow = R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXGroup 0,0,1000,30
    AXToolbar #toolbar 0,0,1000,30
      AXButton desc='Save' #save 10,5,20,20
      AXButton desc='Undo' disabled #undo 40,5,20,20
      AXButton desc='Redo' #redo 70,5,20,20
      AXMenuButton desc='Customise Quick Access Toolbar' 100,5,20,20
      AXButton desc='Print' #print 130,5,20,20
      AXMenuButton desc='Share' #share 900,5,60,20
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home 10,30,50,20
    AXRadioButton 'Insert' value=0 #insert 70,30,50,20 selects=insertBody
    AXRadioButton 'Chart Design' value=0 #chartDesign 130,30,80,20
    AXRadioButton 'Format' value=0 #format1 220,30,50,20
    AXRadioButton 'Format' value=0 #format2 280,30,50,20
    AXScrollArea #homeBody 0,55,1000,100
      AXGroup #clipboard 0,55,100,100
        AXButton 'Cut' #cut 10,60,30,20
        AXButton 'Copy' disabled #copy 10,85,30,20
        AXMenuButton 'Paste' #paste 150,60,30,20
      AXGroup #font 100,55,200,100
        AXCheckBox desc='Bold' #bold 110,60,20,20
      AXGroup #wide 900,55,400,100
        AXCheckBox desc='Italic' #italic 1050,60,20,20
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
AXScrollArea #insertBody offscreen 0,55,1000,100
  AXButton 'Table' #table 10,60,40,20
AXMenuBar 0,0,1000,20
  AXMenuBarItem 'File' 20,0,40,20
    AXMenu
      AXMenuItem 'New' #new
      AXMenuItem 'Open...' #open
  AXMenuBarItem 'Edit' 60,0,40,20
    AXMenu
      AXMenuItem 'Clear' #clear
)";

std::string firstReport(OfficeHarness& office) {
  const auto events = office.log().take();
  return events.empty() ? "" : events.front();
}

// "Format" beside "Chart Design" takes the first Format button; the SmartArt one is not offered.
// The menu-bar commands merge into one badge per title. Undo is disabled but keeps its digit;
// Print stands after the customise button and gets none.
const std::string firstLevel =
    "H@10,30 N@70,30 JC@130,30 JA@220,30 F@20,0 E@60,0 1@10,5 3@70,5 ZS@900,5";

// The window above, with a sequence started and its first report and events set aside.
class ExcelLevels : public ::testing::Test {
 protected:
  explicit ExcelLevels(ProcessInfo process = {}) : office(std::move(process)) {}
  void SetUp() override {
    app = office.loadText(excelWindow);
    ASSERT_TRUE(app);
    startSequence();
  }
  void startSequence() {
    office.session().start(501, OfficeApp::excel);
    first = firstReport(office);
    app->clearEvents();
  }

  OfficeHarness office;
  std::shared_ptr<desktop::SimulatedApplication> app;
  std::string first;
};

class ExcelLevelsWithDisabled : public ExcelLevels {
 protected:
  ExcelLevelsWithDisabled() : ExcelLevels(ProcessInfo{{}, {"--letters-on-disabled"}}) {}
};

TEST_F(ExcelLevels, FirstLevelHoldsTabsMenuBarAndToolbarInOrder) {
  EXPECT_EQ(first, "show " + firstLevel + " |");
}

TEST_F(ExcelLevelsWithDisabled, DisabledControlsAreLetteredOnRequest) {
  EXPECT_NE(first.find(" 2@40,5 "), std::string::npos);
  office.type("H");
  EXPECT_EQ(office.log().take(), Events{"show X@10,60 C@10,85 1@110,60 |"});
}

TEST_F(ExcelLevels, ATabLevelLettersOnlyVisibleEnabledControlsOfItsBody) {
  office.type("H");

  // Copy is disabled, Paste lies outside its group and Italic outside the body.
  EXPECT_EQ(office.log().take(), Events{"show X@10,60 1@110,60 |"});
  EXPECT_TRUE(app->events().empty())
      << "Home is selected already: " << ::testing::PrintToString(app->events());
  const auto& unseen = office.session().levels().back().unseen;
  for (const std::string keys : {"V", "C", "2"}) {
    EXPECT_NE(std::find(unseen.begin(), unseen.end(), keys), unseen.end()) << keys;
  }
  EXPECT_EQ(std::find(unseen.begin(), unseen.end(), "X"), unseen.end());
}

TEST_F(ExcelLevels, ATabNotSelectedIsPressedAndItsNewBodyLettered) {
  office.type("N");

  EXPECT_EQ(app->events(), Events{"AXPress #insert"});
  EXPECT_EQ(office.log().take(), Events{"show T@10,60 |"});
}

TEST_F(ExcelLevels, MenuBarCommandsPressTheirItemOrBeepWhenItIsMissing) {
  office.type("FN");
  EXPECT_EQ(app->events(), Events{"AXPress #new"});
  EXPECT_EQ(office.log().take(), (Events{"show " + firstLevel + " |F", "complete", "show |"}));

  office.session().cancel(false);
  startSequence();
  office.type("EID");  // Edit > Fill > Down: this Edit menu has no Fill
  EXPECT_TRUE(app->events().empty());
  EXPECT_EQ(office.log().take(),
            (Events{"show " + firstLevel + " |E",
                    // The Edit title's badge narrows to the letters its commands share.
                    "show H@10,30 N@70,30 JC@130,30 JA@220,30 F@20,0 EI@60,0 1@10,5 3@70,5 "
                    "ZS@900,5 |EI",
                    "beep", "complete", "show |"}));
}

TEST(PlacingLevels, OnlyTheFirstNineQuickAccessButtonsGetDigits) {
  std::string window = "AXWindow 'Book1' main 0,0,1000,800\n  AXToolbar 0,0,1000,30\n";
  for (int i = 0; i < 10; ++i) {
    window += "    AXButton desc='B" + std::to_string(i) + "' " + std::to_string(10 + 30 * i) +
              ",5,20,20\n";
  }
  OfficeHarness office;
  auto app = office.loadText(window);
  ASSERT_TRUE(app);
  office.session().start(100, OfficeApp::word);
  EXPECT_EQ(firstReport(office),
            "show 1@10,5 2@40,5 3@70,5 4@100,5 5@130,5 6@160,5 7@190,5 8@220,5 9@250,5 |");
}

struct DrawCase {
  std::string name;
  std::string firstTabTitle;
  std::string expected;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
  *out << c.name;
}

class WordDrawTab : public ::testing::TestWithParam<DrawCase> {
 protected:
  void TearDown() override { ExcelNames::putInForce({}); }
};

TEST_P(WordDrawTab, StandsLeftOfDesign) {
  // A localised window whose "Entwurf" button stands for both "Design" and "Draw".
  ExcelNames::putInForce({{"Entwurf", {"Design", "Draw"}}});
  OfficeHarness office;
  auto app = office.loadText(
      "AXApplication 'Microsoft Word' pid=502 bundle=com.microsoft.Word\n"
      "AXWindow 'Document1' main 0,0,1000,800\n"
      "  AXTabGroup 0,30,1000,130\n"
      "    AXRadioButton '" +
      GetParam().firstTabTitle +
      "' value=0 10,30,50,20\n"
      "    AXRadioButton 'Entwurf' value=0 70,30,50,20\n");
  ASSERT_TRUE(app);
  office.session().start(502, OfficeApp::word);
  EXPECT_EQ(firstReport(office), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordDrawTab,
    ::testing::Values(
        // Draw's only button also bears "Design": Draw is skipped and Design takes it.
        DrawCase{"SkippedWhenItsOnlyButtonBearsDesign", "Home", "show H@10,30 G@70,30 |"},
        // With two buttons bearing "Draw", Draw takes the first and Design the other.
        DrawCase{"TakesTheFirstOfTwoButtons", "Draw", "show JI@10,30 G@70,30 |"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace velmora
