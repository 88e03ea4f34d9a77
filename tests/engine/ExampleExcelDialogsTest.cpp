// Sequences through the dialogs of the example Excel window: dialogs opened from the ribbon and
// the menu bar, one in front from the start, their tabs, controls and Escape.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Accessibility.h"
#include "support/LevelText.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using desktop::ExampleOptions;
using ::testing::Contains;
using testing::OfficeHarness;
using Texts = std::vector<std::string>;

struct ExcelWithDialogs {
  // When `dialogInFront` names a dialog, the example starts with it open. The session is started
  // only if the example was built.
  explicit ExcelWithDialogs(const std::string& dialogInFront = {}) {
    ExampleOptions options;
    options.dialogInFront = dialogInFront;
    excel = office.example(OfficeApp::excel, options);
    if (excel) {
      office.session().start(excel->process().pid, OfficeApp::excel);
    }
  }
  // Each text is one key.
  void type(const Texts& keys) {
    // Each string is typed in its own call, so a multi-character entry such as a tab's "1" reaches
    // the session as a single key.
    for (const std::string& key : keys) {
      office.session().type(key);
    }
  }
  const Level* level() {
    const auto& levels = office.session().levels();
    return levels.empty() ? nullptr : &levels.back();
  }
  // The keys are returned in the order the current level holds its hints. The result is empty when
  // the session holds no level.
  Texts keys() {
    Texts out;
    if (const Level* current = level()) {
      for (const Hint& hint : current->hints) {
        out.push_back(hint.keys);
      }
    }
    return out;
  }

  OfficeHarness office;
  std::shared_ptr<desktop::SimulatedApplication> excel;
};

struct OpeningCase {
  std::string label;
  Texts keys;
  std::string dialog;  // the id of the dialog in front afterwards
  Texts letters;       // its level's keys in reading order
};

std::ostream& operator<<(std::ostream& out, const OpeningCase& c) {
  return out << c.label;
}

class DialogsOpened : public ::testing::TestWithParam<OpeningCase> {};

// After the keys run the command, the dialog must be on screen and its level must be the session's
// only level. The level's keys must match the case, and the log must hold a "complete" event.
TEST_P(DialogsOpened, ShowTheDialogsLettersAfterCompletingTheCommand) {
  const OpeningCase& c = GetParam();
  ExcelWithDialogs screen;
  ASSERT_TRUE(screen.excel);
  screen.type(c.keys);
  EXPECT_TRUE(screen.excel->isOnScreen(c.dialog))
      << ::testing::PrintToString(screen.excel->events());
  ASSERT_TRUE(screen.level() && screen.level()->isDialog)
      << ::testing::PrintToString(screen.office.log().events());
  EXPECT_EQ(screen.office.session().levels().size(), 1u) << "the dialog's level stands alone";
  EXPECT_EQ(screen.keys(), c.letters);
  EXPECT_THAT(screen.office.log().events(), Contains("complete"));
}

// Both Paste Special cases expect the same 23 keys, although the dialog reached by each has its
// own id.
INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, DialogsOpened,
    ::testing::Values(
        // Paste Special shows late; the watch after a command ending in "..." follows it.
        OpeningCase{"PasteSpecialFromTheRibbon",
                    {"H", "V", "S"},
                    "Paste Special dialog",
                    {"A", "H", "F", "X", "V", "W", "T", "R", "C", "U", "N", "G",
                     "O", "M", "D", "I", "S", "B", "E", "L", "D", "A", "L"}},
        OpeningCase{"PasteSpecialFromTheMenuBar",
                    {"E", "S"},
                    "Paste Special dialog (2)",
                    {"A", "H", "F", "X", "V", "W", "T", "R", "C", "U", "N", "G",
                     "O", "M", "D", "I", "S", "B", "E", "L", "D", "A", "L"}},
        OpeningCase{"GoToLettersItsListItsFieldAndSpecial",
                    {"H", "F", "D", "G"},
                    "Go to dialog",
                    {"G", "R", "S"}},
        OpeningCase{"SpecialReplacesGoToWithGoToSpecial",
                    {"H", "F", "D", "G", "S"},
                    "Go to dialog special",
                    {"C", "W", "N", "M", "O", "P", "F", "D", "K", "S",
                     "R", "Y", "A", "T", "B", "V", "U", "X", "G", "E"}},
        OpeningCase{
            "ZoomFromTheMenuBar", {"V", "Z"}, "Zoom dialog", {"0", "1", "7", "5", "2", "F", "C"}},
        OpeningCase{"SortLettersNeitherTheDisabledButtonNorTheTablesPopUps",
                    {"H", "S", "U"},
                    "Sort dialog",
                    {"A", "C", "O", "H"}},
        OpeningCase{"DataValidationNumbersItsTabs",
                    {"A", "V", "V"},
                    "Data Validation dialog",
                    {"1", "2", "3", "A", "B", "I", "D", "P", "C"}},
        // Excel words this menu-bar command without the dots; its dialog is in front at once.
        OpeningCase{"NewNameFromTheMenuBarWithoutDots",
                    {"I", "N", "D"},
                    "New Name dialog (2)",
                    {"N", "S", "C", "R", "E"}},
        OpeningCase{"ADialogTheTableDoesNotKnow",
                    {"M", "M", "D"},
                    "New Name dialog",
                    {"N", "S", "C", "R", "E"}}),
    [](const auto& test) { return test.param.label; });

TEST(ExampleExcelDialogs, ChoosingValuesInPasteSpecialKeepsTheDialogLettered) {
  ExcelWithDialogs screen;
  ASSERT_TRUE(screen.excel);
  screen.type({"H", "V", "S"});
  // Events are cleared after opening the dialog, so the comparison below sees only the press that
  // V sends.
  screen.excel->clearEvents();
  screen.type({"V"});
  EXPECT_EQ(screen.excel->events(), Texts{"AXPress #Paste Special dialog Values"});
  // The dump shows the Values radio button set to 1, so the press took effect while the dialog
  // stayed lettered.
  EXPECT_THAT(screen.excel->dump(), ::testing::HasSubstr("'Values' value=1"));
  ASSERT_TRUE(screen.level() && screen.level()->isDialog);
}

// Office's press of a command that opens a dialog returns only once the dialog has closed.
TEST(ExampleExcelDialogs, ThePressOfADialogsCommandIsHeldWhileTheDialogIsOpen) {
  // Each mode gets its own harness and example, with the Paste menu opened directly rather than
  // through the session.
  for (const bool modal : {true, false}) {
    OfficeHarness office;
    desktop::ExampleOptions options;
    options.modalDialogs = modal;
    auto excel = office.example(OfficeApp::excel, options);
    ASSERT_TRUE(excel);
    ASSERT_TRUE(excel->open("Paste menu"));
    const Element pasteSpecial = excel->element("Paste Special...", Seconds{1.0});

    // The press goes straight to the node, bypassing the session. The clock is then advanced 400
    // ms so the late dialog can appear.
    const auto pressed = pasteSpecial.node().perform(ax::press);
    office.clock().advance(std::chrono::milliseconds(400));  // it comes late

    EXPECT_TRUE(excel->isOnScreen("Paste Special dialog")) << modal;
    if (modal) {
      // With modal dialogs, the press reports `cannotComplete`. Without them, it returns no error.
      EXPECT_EQ(pressed, AccessibilityError::cannotComplete) << "held past the caller's time-out";
    } else {
      EXPECT_EQ(pressed, std::nullopt);
    }
  }
}

struct PaneCase {
  std::string tab;
  std::string key;
  std::string received;  // what Excel received from the control's letter
  std::size_t levels;    // levels left afterwards
};

std::ostream& operator<<(std::ostream& out, const PaneCase& c) {
  return out << c.tab << " " << c.key;
}

class FormatCellsPanes : public ::testing::TestWithParam<PaneCase> {};

TEST_P(FormatCellsPanes, AreReachedByTheirNumberThenAControlsLetter) {
  const PaneCase& c = GetParam();
  ExcelWithDialogs screen("Format Cells");
  ASSERT_TRUE(screen.excel);
  // A tab's number is its 1-based place in the order Number, Alignment, Font, Border, Fill. Any
  // other name, such as Protection, gets 6; Border, for example, gives 1 + 3 = "4".
  const std::string tabNumber = std::to_string(1 + (GetParam().tab == "Number"      ? 0
                                                    : GetParam().tab == "Alignment" ? 1
                                                    : GetParam().tab == "Font"      ? 2
                                                    : GetParam().tab == "Border"    ? 3
                                                    : GetParam().tab == "Fill"      ? 4
                                                                                    : 5));
  screen.type({tabNumber});
  EXPECT_TRUE(screen.excel->isOnScreen("dialog in front " + c.tab + " pane"));
  ASSERT_TRUE(screen.level() && screen.level()->isDialog);
  // Events are cleared after switching tabs, so only the press or focus sent by the control's
  // letter is compared.
  screen.excel->clearEvents();
  screen.type({c.key});
  EXPECT_EQ(screen.excel->events(), Texts{c.received});
  EXPECT_EQ(screen.office.session().levels().size(), c.levels);
}

// Test names join tab and key, for example "NumberC", so each tab-and-key pair must appear only
// once.
INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, FormatCellsPanes,
    ::testing::Values(
        // A list named by its label takes the keyboard; the sequence ends there.
        PaneCase{"Number", "C", "AXFocused #dialog in front category", 0},
        PaneCase{"Number", "D", "AXFocused #dialog in front decimals", 0},
        PaneCase{"Alignment", "W", "AXPress #dialog in front Wrap text", 1},
        // Inside a disabled group, the box itself is enabled.
        PaneCase{"Alignment", "E", "AXPress #dialog in front Justify distributed", 1},
        // A pop-up button is pressed and ends the sequence with its menu open.
        PaneCase{"Font", "U", "AXPress #dialog in front underline", 0},
        PaneCase{"Border", "O", "AXPress #dialog in front Outline", 1},
        PaneCase{"Fill", "P", "AXPress #dialog in front pattern style", 0},
        PaneCase{"Protection", "I", "AXPress #dialog in front Hidden", 1}),
    [](const auto& test) { return test.param.tab + test.param.key; });

// With the dialog in front from the start, the session's first level is already the dialog's. Its
// six tab numbers come before the pane's letters.
TEST(ExampleExcelDialogs, ATapWithADialogInFrontLettersTheDialogNotTheRibbon) {
  ExcelWithDialogs screen("Format Cells");
  ASSERT_TRUE(screen.excel);
  ASSERT_TRUE(screen.level() && screen.level()->isDialog);
  EXPECT_EQ(screen.keys(), (Texts{"1", "2", "3", "4", "5", "6", "C", "D", "S", "N", "T", "L"}));
  EXPECT_EQ(screen.excel->events(), Texts{}) << "nothing is pressed to letter a dialog";
}

// One build of a dialog's level reads no attribute of one element twice, on any of the tabs.
TEST(ExampleExcelDialogs, BuildingTheFormatCellsLevelReadsNoAttributeTwice) {
  // Each tab gets a fresh example. Repeats are watched only after the tab is typed, so the reads
  // made while switching panes are not counted.
  for (const std::string tab : {"1", "2", "3", "4", "5", "6"}) {
    ExcelWithDialogs screen("Format Cells");
    ASSERT_TRUE(screen.excel);
    screen.type({tab});
    screen.excel->watchRepeats();
    // Calling `dialogLevel` directly on the application element builds exactly one level, whose
    // reads are the only ones checked.
    const auto level =
        screen.office.session().dialogLevel(Ribbon{screen.excel->applicationElement()});
    ASSERT_TRUE(level) << tab;
    std::string repeats;
    // Each repeated read is written as its element, attribute and count, so a failure names every
    // read that occurred more than once.
    for (const auto& read : screen.excel->repeatedReads()) {
      repeats +=
          " " + read.element + " " + read.attribute + " x" + std::to_string(read.times) + ";";
    }
    EXPECT_EQ(repeats, "") << "tab " << tab;
  }
}

TEST(ExampleExcelDialogs, EscapeOnTheDialogLevelClosesTheDialog) {
  ExcelWithDialogs screen;
  ASSERT_TRUE(screen.excel);
  screen.type({"H", "F", "D", "G"});
  ASSERT_TRUE(screen.excel->isOnScreen("Go to dialog"));
  // Events and log are both cleared, so only what `back` causes is compared: an Escape down and
  // up, and one logged show event.
  screen.excel->clearEvents();
  screen.office.log().take();
  screen.office.session().back();
  EXPECT_EQ(screen.excel->events(), (Texts{"key 53 down", "key 53 up"}));
  EXPECT_FALSE(screen.excel->isOnScreen("Go to dialog"));
  EXPECT_EQ(screen.office.log().events(), Texts{"show |"});
}

}  // namespace
}  // namespace velmora
