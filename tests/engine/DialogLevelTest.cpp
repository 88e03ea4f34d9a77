// An Excel dialog's level on small hand-written dialogs: which controls are lettered, with which
// letters, where their badges go and what choosing them does.
#include <gtest/gtest.h>

#include <string>

#include "engine/ExcelNames.h"
#include "support/LevelText.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using testing::levelText;
using testing::OfficeHarness;
using Events = std::vector<std::string>;

constexpr std::string_view excelWindow = R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home 10,30,50,20
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
)";

// A session started on an Excel window with the given dialog in front (top-level lines; the
// dialog needs "open").
struct DialogInFront {
  // Appends the dialog's lines to the application's text and loads both as one application. If
  // loading fails, `app` stays null and no session is started, so every test asserts on `app`
  // first. Clearing the events after `start` means tests see only what later steps send, not
  // anything sent while the first level was built.
  explicit DialogInFront(std::string_view dialog, std::string_view application = excelWindow,
                         OfficeApp office = OfficeApp::excel) {
    app = harness.loadText(std::string(application) + std::string(dialog));
    if (app) {
      harness.session().start(app->process().pid, office);
      app->clearEvents();
    }
  }
  // The current level is the last one the session holds. This returns null when the session holds
  // none, for example after a choice that ended the sequence.
  const Level* level() {
    const auto& levels = harness.session().levels();
    return levels.empty() ? nullptr : &levels.back();
  }
  // Writing "no level" keeps an empty session apart from a level whose text is empty or holds only
  // its "dialog" line.
  std::string letters() { return level() ? levelText(*level()) : "no level\n"; }

  // The harness owns the session, log and clock; `app` is the loaded application whose events and
  // focus the tests check.
  OfficeHarness harness;
  std::shared_ptr<desktop::SimulatedApplication> app;
};

struct LettersCase {
  std::string label;
  std::string dialog;
  std::string letters;  // the level, as levelText writes it
};

// Printing only the label makes gtest name the failing case by its label rather than by its bytes.
std::ostream& operator<<(std::ostream& out, const LettersCase& c) {
  return out << c.label;
}

class DialogLetters : public ::testing::TestWithParam<LettersCase> {};

// Each case loads its dialog in front of `excelWindow`, so the level is built as soon as the
// session starts. The expected text lists the hints in reading order and ends with the "dialog"
// line.
TEST_P(DialogLetters, LetterTheControlsInReadingOrder) {
  DialogInFront screen(GetParam().dialog);
  ASSERT_TRUE(screen.app);
  EXPECT_EQ(screen.letters(), GetParam().letters);
}

// The name generator uses each label as the test name, so labels must be unique and made of
// letters and digits only. As a worked case from the list, "EqualTops" sorts the three controls
// with top 110 by their left edge: Left at 110, First and Second at 200 in tree order, then Right
// at 300. Lower, at top 111, comes last. Lower's L is already taken by Left, so it gets O.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLetters,
    ::testing::Values(
        LettersCase{"GoToTakesItsTableLettersAndLeavesOutOkAndCancel", R"(
AXWindow 'Go to' /AXDialog #dialog open 100,100,400,300
  AXStaticText value='Go to:' 110,110,60,20
  AXTable #places 110,132,300,100
    AXRow 110,132,300,20
      AXButton 'Sheet1!A1' 110,132,300,20
  AXStaticText value='Reference:' 110,240,80,20
  AXTextField #reference 195,240,200,22
  AXButton 'Special...' 110,360,90,24
  AXButton 'Cancel' 300,360,80,24
  AXButton 'OK' 390,360,80,24
)",
                    "G at 110,132\nR at 195,240\nS at 110,360\ndialog\n"},
        LettersCase{"AnUnknownDialogReservesNothing", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXButton 'Apply' 110,110,80,24
  AXButton 'Add' 200,110,80,24
  AXButton 'Add' 110,150,80,24
  AXButton 'Dad' 200,150,80,24
)",
                    // The second Add draws only on its own name: A and D are taken.
                    "A at 110,110\nD at 200,110\ndialog\n"},
        LettersCase{"EqualTopsGoLeftToRightAndEqualPlacesKeepTreeOrder", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXButton 'Right' 300,110,80,24
  AXButton 'Left' 110,110,80,24
  AXButton 'Lower' 110,111,80,24
  AXButton 'First' 200,110,80,24
  AXButton 'Second' 200,110,80,24
)",
                    "L at 110,110\nF at 200,110\nS at 200,110\nR at 300,110\nO at 110,111\n"
                    "dialog\n"},
        LettersCase{"CheckBoxesAndRadioButtonsBadgeTheirBox", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXCheckBox 'Wrap' 100,200,180,18
  AXRadioButton 'Pick' 100,250,180,20
  AXCheckBox 'Tab' /AXTabButton 300,200,180,18
)",
                    "W at 100,200\n1 at 300,200\nP at 100,250\ndialog\n"},
        LettersCase{"TabNumbersAreNotReserved", R"(
AXWindow 'Format Cells' /AXDialog #dialog open 100,100,500,400
  AXTabGroup 100,100,500,400
    AXRadioButton 'Number' /AXTabButton 110,110,60,20
    AXRadioButton 'Alignment' /AXTabButton 180,110,60,20
    AXRadioButton 'Font' /AXTabButton 250,110,60,20
    AXGroup 100,140,500,300
      AXButton '3-D' 110,150,60,20
      AXCheckBox 'Wrap text' 110,180,100,20
)",
                    "1 at 110,110\n2 at 180,110\n3 at 250,110\n3 at 110,150\nW at 110,180\n"
                    "dialog\n"},
        LettersCase{"TwelveTabsAreNumberedToTwelve", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,900,400
  AXRadioButton 'A' /AXTabButton 100,110,60,20
  AXRadioButton 'B' /AXTabButton 170,110,60,20
  AXRadioButton 'C' /AXTabButton 240,110,60,20
  AXRadioButton 'D' /AXTabButton 310,110,60,20
  AXRadioButton 'E' /AXTabButton 380,110,60,20
  AXRadioButton 'F' /AXTabButton 450,110,60,20
  AXRadioButton 'G' /AXTabButton 520,110,60,20
  AXRadioButton 'H' /AXTabButton 590,110,60,20
  AXRadioButton 'I' /AXTabButton 660,110,60,20
  AXRadioButton 'J' /AXTabButton 730,110,60,20
  AXRadioButton 'K' /AXTabButton 800,110,60,20
  AXRadioButton 'L' /AXTabButton 870,110,60,20
)",
                    "1 at 100,110\n2 at 170,110\n3 at 240,110\n4 at 310,110\n5 at 380,110\n"
                    "6 at 450,110\n7 at 520,110\n8 at 590,110\n9 at 660,110\n10 at 730,110\n"
                    "11 at 800,110\n12 at 870,110\ndialog\n"},
        LettersCase{"FreeLettersAreUpperCasedBeyondAscii", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXButton 'ñandú' 110,110,80,24
  AXButton 'Save' 110,140,80,24
  AXButton 'ßa' 110,170,80,24
  AXButton '%%' 110,200,80,24
  AXButton '…' 110,230,80,24
  AXButton 'Nñ' 110,260,80,24
)",
                    // ß upper-cases to SS, both taken by Save; Nñ finds N and Ñ taken.
                    "Ñ at 110,110\nS at 110,140\nA at 110,170\nN at 110,260\ndialog\n"},
        LettersCase{"ZoomReservesItsDigits", R"(
AXWindow 'Zoom' /AXDialog #dialog open 100,100,400,300
  AXRadioButton '200%' 110,110,100,20
  AXRadioButton '100%' 110,130,100,20
  AXRadioButton '75%' 110,150,100,20
  AXRadioButton '50%' 110,170,100,20
  AXRadioButton '25%' 110,190,100,20
  AXRadioButton 'Fit selection' 110,210,100,20
  AXRadioButton 'Custom:' 110,230,100,20
  AXButton '200% Wide' 110,260,100,20
)",
                    "0 at 110,110\n1 at 110,130\n7 at 110,150\n5 at 110,170\n2 at 110,190\n"
                    "F at 110,210\nC at 110,230\nW at 110,260\ndialog\n"},
        LettersCase{"DisabledControlsAreNotLetteredButWhatLiesInADisabledGroupIs", R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXButton 'Gone' disabled 110,110,80,24
  AXGroup disabled 100,140,300,100
    AXButton 'Here' 110,150,80,24
  AXOutline 110,200,200,80
    AXButton 'Inside' 110,210,80,20
  AXPopUpButton 'Style' 110,290,80,20
    AXMenu
      AXMenuItem 'Within' 110,310,80,20
)",
                    "H at 110,150\nS at 110,290\ndialog\n"},
        LettersCase{"AnyNameOfALineBrokenTitleSelectsItsList", R"(
AXWindow 'Paste\nSpecial' /AXDialog #dialog open 100,100,400,300
  AXRadioButton 'Values' 110,110,100,20
  AXCheckBox 'Transpose' 110,130,100,20
)",
                    "V at 110,110\nE at 110,130\ndialog\n"},
        LettersCase{"RepeatedKeysStandOnEveryControlThatMatches", R"(
AXWindow 'Format Cells' /AXDialog #dialog open 100,100,400,300
  AXStaticText value='  Category:\t' 110,110,80,20
  AXComboBox 190,110,120,22
  AXStaticText value='Colour:' 110,140,80,20
  AXPopUpButton 190,140,120,22
)",
                    "C at 190,110\nC at 190,140\ndialog\n"}),
    [](const auto& test) { return test.param.label; });

struct LabelCase {
  std::string label;
  // The label's centre is at y 60, its right edge at x 140 and its bottom at y 70. The cases below
  // are measured against these numbers.
  std::string inputs;  // unnamed inputs, beside the label "Name:" at 100,50,40,20
  std::string letters;
};

std::ostream& operator<<(std::ostream& out, const LabelCase& c) {
  return out << c.label;
}

class LabelledInputs : public ::testing::TestWithParam<LabelCase> {};

// The inputs text is added after the label's line, so the inputs follow the label in tree order.
TEST_P(LabelledInputs, GoToTheInputTheLabelNames) {
  DialogInFront screen(R"(
AXWindow 'Custom Views' /AXDialog #dialog open 0,0,600,400
  AXStaticText value='Name:' 100,50,40,20
)" + GetParam().inputs);
  ASSERT_TRUE(screen.app);
  EXPECT_EQ(screen.letters(), GetParam().letters);
}

// In NothingBeyondTwentyBelow, the field's top at 91 is 21 past the label's bottom at 70. In
// BelowOnlyWhenOverlapping, the field starts at x 140, where the label ends, so it does not lie
// below the label. Its centre at 81 is also too far from 60 to count as on the right. In
// TwoLabelsNameOneInput, the field's centre at 71 is 11 from Name's 60 and 13 from Also's 84. Each
// label therefore gives its own hint at the same place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelledInputs,
    ::testing::Values(
        // 138 >= 136 and the centres 3 apart; the one below would do too, but right comes first.
        LabelCase{"RightBeforeBelow", "  AXTextField 100,68,120,22\n  AXTextField 138,52,100,22\n",
                  "N at 138,52\ndialog\n"},
        LabelCase{"NearestOnTheRight", "  AXTextField 300,50,100,22\n  AXTextField 200,55,100,22\n",
                  "N at 200,55\ndialog\n"},
        LabelCase{"RightOnlyWithinTheLabelsHeight",
                  "  AXTextField 150,70,100,22\n",  // centre 81 against 60: 21 apart
                  "dialog\n"},
        LabelCase{"BelowWithinTwentyPoints",
                  "  AXComboBox 100,90,120,22\n  AXTextField 100,66,120,22\n",
                  "N at 100,66\ndialog\n"},
        LabelCase{"NothingBeyondTwentyBelow", "  AXTextField 100,91,120,22\n", "dialog\n"},
        LabelCase{"BelowOnlyWhenOverlapping", "  AXTextField 140,70,120,22\n", "dialog\n"},
        LabelCase{"NamedInputsAreNotTaken", "  AXTextField 'Own' 138,52,100,22\n", "dialog\n"},
        LabelCase{"TwoLabelsNameOneInput",
                  "  AXStaticText value='Also:' 100,74,40,20\n  AXTextField 150,60,100,22\n",
                  "N at 150,60\nA at 150,60\ndialog\n"}),
    [](const auto& test) { return test.param.label; });

// The expected text has no "dialog" line. Only the Word ribbon's Home tab is lettered, and the
// dialog's Tabs button gets no hint.
TEST(DialogLevel, WordAndPowerPointDialogsGetNoLetters) {
  constexpr std::string_view word = R"(
AXApplication 'Microsoft Word' pid=502 bundle=com.microsoft.Word
AXWindow 'Document1' main 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home 10,30,50,20
)";
  DialogInFront screen(R"(
AXWindow 'Paragraph' /AXDialog #dialog open 100,100,400,300
  AXButton 'Tabs...' 110,110,80,24
)",
                       word, OfficeApp::word);
  ASSERT_TRUE(screen.app);
  EXPECT_EQ(screen.letters(), "H at 10,30\n") << "the ribbon is lettered as usual";
}

TEST(DialogLevel, ALocalisedCancelIsLeftOutLikeTheBritishOne) {
  // The names must be in force before the constructor starts the session, since that is when the
  // dialog's level is built.
  ExcelNames::putInForce({{"Annuler", {"Cancel"}}, {"Appliquer", {"Apply"}}});
  DialogInFront screen(R"(
AXWindow 'Vues' /AXDialog #dialog open 100,100,400,300
  AXButton 'Appliquer' 110,110,80,24
  AXButton 'Annuler' 200,110,80,24
)");
  // The names are reset before any assertion can return early, so the French names never stay in
  // force for later tests.
  ExcelNames::putInForce({});
  ASSERT_TRUE(screen.app);
  EXPECT_EQ(screen.letters(), "A at 110,110\ndialog\n");
}

// Units opens an offscreen menu and Done closes the dialog. The Name label names the unnamed #name
// field, which is therefore reached by N.
constexpr std::string_view activeDialog = R"(
AXWindow 'Custom Views' /AXDialog #dialog open 100,100,400,300
  AXButton 'Show' #show 110,110,80,24
  AXPopUpButton 'Units' #units 110,140,80,24 opens=unitsMenu
  AXStaticText value='Name:' 110,170,40,20
  AXTextField #name 160,170,100,22
  AXButton 'Done' #done closes 110,200,80,24
AXMenu #unitsMenu offscreen 110,164,80,60
  AXMenuItem 'Points' 110,164,80,20
)";

TEST(DialogLevel, ChoosingAControlPressesItOrGivesItTheKeyboard) {
  struct Case {
    std::string keys;
    Events received;
    std::string focus;
    std::size_t levelsAfter;
  };
  // Each case builds a fresh screen, so no case sees the presses, focus or levels left by another.
  for (const Case& c : {
           // The dialog is still in front: its level is built again.
           Case{"S", {"AXPress #show"}, "#dialog", 1},
           // A pop-up button ends the sequence whatever its press brought up.
           Case{"U", {"AXPress #units"}, "#dialog", 0},
           Case{"N", {"AXFocused #name"}, "#name", 0},
           // The dialog closed: nothing further is lettered.
           Case{"D", {"AXPress #done"}, "#grid", 0},
       }) {
    DialogInFront screen(activeDialog);
    ASSERT_TRUE(screen.app);
    // Taking the log empties it, so `front()` below is the first event logged after the key was
    // typed.
    screen.harness.log().take();
    screen.harness.session().type(c.keys);
    EXPECT_EQ(screen.app->events(), c.received) << c.keys;
    EXPECT_EQ(screen.app->focusedElement(), c.focus) << c.keys;
    // Only pressing a plain button leaves a level: the dialog's level is rebuilt. A pop-up, a
    // field that takes the keyboard, or a closed dialog leaves none.
    EXPECT_EQ(screen.harness.session().levels().size(), c.levelsAfter) << c.keys;
    EXPECT_EQ(screen.harness.log().events().front(), "complete") << c.keys;
  }
}

TEST(DialogLevel, EscapeWithNothingTypedClosesTheDialog) {
  DialogInFront screen(activeDialog);
  ASSERT_TRUE(screen.app);
  ASSERT_TRUE(screen.level() && screen.level()->isDialog);
  screen.harness.log().take();
  // With nothing typed, `back` sends Escape to Excel as one key-down and one key-up. The dialog
  // closes and no level is left.
  screen.harness.session().back();
  EXPECT_EQ(screen.app->events(), (Events{"key 53 down", "key 53 up"}));
  EXPECT_EQ(screen.harness.log().events(), Events{"show |"});
  EXPECT_FALSE(screen.app->isOnScreen("dialog"));
  EXPECT_TRUE(screen.harness.session().levels().empty());
}

}  // namespace
}  // namespace velmora
