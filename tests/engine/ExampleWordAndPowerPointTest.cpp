/*
 * Tests how a keyboard-navigation session letters and drives simulated Word and PowerPoint windows
 * whose ribbon groups are folded into popovers, dropped, shown in two forms, repeated, or titled
 * alike through a hand-made localised bundle. Each test builds an ExampleWindow, which starts the
 * session on an example window from OfficeHarness and keeps the first level's badge report apart.
 * Its type() feeds keys and takes the log, so each call returns only the reports its own keys
 * produced. Badge reports are cut down to space-separated keys by badgeKeys and lastBadges, and
 * split turns those into lists for membership checks with contains. Assertions then compare the
 * events the application received (AXPress, AXShowMenu, AXCancel, AXFocused) and the "complete" or
 * "beep" log entries against each table case.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ExcelNames.h"
#include "support/HandMadeBundle.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using desktop::ExampleOptions;
using desktop::GroupFold;
using testing::OfficeHarness;
using Texts = std::vector<std::string>;

// Linear search for an exact match; an empty list gives false, and repeated matches count the same
// as one.
bool contains(const Texts& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// The letters of one report's badges, in order: "show V@10,90 X@70,90 |" gives "V X".
std::string badgeKeys(const std::string& report) {
  std::istringstream words(report);
  std::string word;
  std::string keys;
  // The first word is taken to be the report's verb and is dropped, so a one-word report such as
  // "complete" gives "" and not a key. An empty report also gives "", because the loop below then
  // reads nothing.
  words >> word;  // "show"
  // The loop stops at the first word that starts with '|', which closes the badge list. front() is
  // only reached after a successful read, and operator>> never yields an empty word on success.
  while (words >> word && word.front() != '|') {
    // The text before '@' is the key. A word without '@' is kept whole, because find gives npos
    // and substr(0, npos) takes the rest. For "show V@10,90 X@70,90 |", keys becomes "V" and then
    // "V X".
    keys += (keys.empty() ? "" : " ") + word.substr(0, word.find('@'));
  }
  return keys;
}

// Splits on whitespace, so runs of spaces give no empty entries and an empty string gives an empty
// list. "(no report)" splits into two words that match no real key, which makes the contains
// checks fail with the placeholder visible.
Texts split(const std::string& keys) {
  std::istringstream words(keys);
  Texts out;
  for (std::string word; words >> word;) {
    out.push_back(word);
  }
  return out;
}

// The letters that the last of the reports shows; none without a report.
std::string lastBadges(const Texts& reports) {
  // The placeholder keeps a missing report from comparing equal to an expected "" badge string.
  // When the last report is a non-badge entry such as "complete", badgeKeys returns "", and
  // AlternativeForms expects exactly that for a completed press.
  return reports.empty() ? "(no report)" : badgeKeys(reports.back());
}

// Sets only the folds and leaves every other option at its default.
ExampleOptions folding(std::vector<GroupFold> folded) {
  ExampleOptions options;
  options.folded = std::move(folded);
  return options;
}

// Each entry is written as "Name/Role", as in the AlternativeForms cases. It keeps that one form
// of the control off the example window.
ExampleOptions omitting(std::set<std::string> omitted) {
  ExampleOptions options;
  options.omitted = std::move(omitted);
  return options;
}

// A session started on an example window; the first level's report is kept apart.
class ExampleWindow {
 public:
  // With a bundle, the application runs from it and the session reads its names there.
  ExampleWindow(OfficeApp app, const ExampleOptions& options,
                const std::optional<std::filesystem::path>& bundle = std::nullopt)
      : window_(office_.example(app, options)) {
    // The bundle launch comes before start, so the session starts on the application as run from
    // the bundle and reads its names from it.
    if (window_ && bundle) {
      office_.launchWithBundle(*window_, *bundle);
    }
    if (window_) {
      office_.session().start(window_->process().pid, app);
      // take() empties the log. The first level's report is therefore saved here, and later type()
      // calls see only what their own keys produced.
      firstLevel_ = lastBadges(office_.log().take());
    }
  }
  // Gives false when the harness made no window. Every test asserts this before going on, because
  // received() and lastReceived() dereference window_.
  explicit operator bool() const { return window_ != nullptr; }

  const std::string& firstLevel() const { return firstLevel_; }
  // Types each key in turn and gives what the session reported meanwhile.
  Texts type(const std::string& keys) {
    office_.type(keys);
    // Because the log is taken rather than read, an empty result means the keys produced no report
    // at all, which is what TwoFoldedGroups checks for a silent wait.
    return office_.log().take();
  }
  // What the application received since the sequence started.
  Texts received() const { return window_->events(); }
  // The placeholder lets an empty event list fail the comparison with a readable value instead of
  // calling back() on an empty vector.
  std::string lastReceived() const {
    const auto events = window_->events();
    return events.empty() ? "(nothing)" : events.back();
  }

 private:
  // office_ is declared before window_ and so is built first. The initializer of window_ calls
  // office_.example and relies on that order.
  OfficeHarness office_;
  std::shared_ptr<desktop::SimulatedApplication> window_;
  std::string firstLevel_;
};

// These are the keys of the entries that leave the tab when Word's Font group is folded. A
// std::set sorts its contents, so this fixes only which entries move; the popover's letter order
// comes from the tables, as the expected "FF FS FG FK 7 ..." string shows.
const std::set<std::string> wordFont{"FF", "FS", "FG", "FK", "7",  "E", "FR", "FB", "1", "2",
                                     "3",  "4",  "5",  "6",  "FT", "I", "FC", "FH", "FE"};
const std::set<std::string> powerPointFont{"FF", "FS", "FG", "FK", "E", "1", "2",
                                           "3",  "4",  "5",  "6",  "7", "FC"};
// The Clipboard entries moved into the group's popover when Clipboard is folded. Both apps and
// several suites share this set.
const std::set<std::string> clipboard{"V", "X", "C", "FP"};

// PrintTo is a friend defined inside the struct, so argument-dependent lookup finds it and gtest
// names a failing case by its name instead of dumping its bytes.
struct PopoverCase {
  const char* name;
  friend void PrintTo(const PopoverCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  std::vector<GroupFold> folded;
  std::string tabKeys;
  std::string groupKeys;
  // The group's name as it appears after "AXShowMenu #" when its popover opens.
  std::string button;
  std::string popoverBadges;  // the tab's entries in table order, then its group rows
};

class FoldedGroup : public ::testing::TestWithParam<PopoverCase> {};

TEST_P(FoldedGroup, OpensItsPopoverLetteredWithTheTabsEntriesThenItsGroupRows) {
  const PopoverCase& c = GetParam();
  ExampleWindow window(c.app, folding(c.folded));
  ASSERT_TRUE(window);

  // The tab's own report must offer the group's keys and none of the folded entries, which can be
  // reached only inside the popover.
  const Texts tab = split(lastBadges(window.type(c.tabKeys)));
  EXPECT_TRUE(contains(tab, c.groupKeys)) << ::testing::PrintToString(tab);
  for (const std::string& inside : split(c.popoverBadges)) {
    EXPECT_FALSE(contains(tab, inside)) << inside << " stands only in the popover";
  }

  // Typing the group's keys opens the popover, and its report must list exactly popoverBadges, in
  // that order.
  EXPECT_EQ(lastBadges(window.type(c.groupKeys)), c.popoverBadges);
  EXPECT_TRUE(contains(window.received(), "AXShowMenu #" + c.button))
      << ::testing::PrintToString(window.received());
}

// The fourth GroupFold field names an enclosing group: "" folds the group onto the tab, while
// "Font" in the second case puts Clipboard inside Font's popover, where its keys ZL come last.
INSTANTIATE_TEST_SUITE_P(
    WordAndPowerPoint, FoldedGroup,
    ::testing::Values(
        PopoverCase{"WordClipboard",
                    OfficeApp::word,
                    {{"Home", "Clipboard", clipboard, ""}},
                    "H",
                    "ZL",
                    "Clipboard group",
                    "V X C FP"},
        // The Clipboard group's button stands first in Font's popover, yet its row comes last.
        PopoverCase{"WordFontHoldingTheFoldedClipboard",
                    OfficeApp::word,
                    {{"Home", "Font", wordFont, ""}, {"Home", "Clipboard", clipboard, "Font"}},
                    "H",
                    "ZF",
                    "Font group",
                    "FF FS FG FK 7 E FR FB 1 2 3 4 5 6 FT I FC FH FE ZL"},
        PopoverCase{"PowerPointSlides",
                    OfficeApp::powerPoint,
                    {{"Home", "Slides", {"I", "SX", "L", "Q", "T"}, ""}},
                    "H",
                    "ZS",
                    "Slides group",
                    "I SX L Q T"}));

TEST(FoldedGroupPopover, APressInsideClosesThePopoverAndCompletes) {
  ExampleWindow window(OfficeApp::word, folding({{"Home", "Clipboard", clipboard, ""}}));
  ASSERT_TRUE(window);

  // H picks Home, Z and L reach the Clipboard group and X presses Cut. The popover's cancel after
  // the press is part of the expected event list.
  const Texts reports = window.type("HZLX");

  EXPECT_EQ(window.received(),
            (Texts{"AXShowMenu #Clipboard group", "AXPress #Cut", "AXCancel #Clipboard popover"}))
      << "Home is selected already, so it is not pressed again";
  // After the press the session must log "complete", so no further level is left open.
  EXPECT_TRUE(contains(reports, "complete")) << ::testing::PrintToString(reports);
}

// A group that has the same name as an entry on its tab is not offered under its own keys.
// Instead, the entry's keys open the group's popover.
struct DroppedCase {
  const char* name;
  friend void PrintTo(const DroppedCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  GroupFold fold;
  std::string tabKeys;
  std::string entryKeys;  // the tab's entry named like the group
  std::string groupKeys;  // the group's own keys, never offered
  std::string popoverBadges;
};

class DroppedGroup : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedGroup, LeavesItsButtonToTheEntryOfTheSameName) {
  const DroppedCase& c = GetParam();
  ExampleWindow window(c.app, folding({c.fold}));
  ASSERT_TRUE(window);

  const Texts tab = split(lastBadges(window.type(c.tabKeys)));
  EXPECT_TRUE(contains(tab, c.entryKeys)) << ::testing::PrintToString(tab);
  // The group's own keys must not appear anywhere among the tab's badges.
  EXPECT_FALSE(contains(tab, c.groupKeys)) << ::testing::PrintToString(tab);

  // Typing the entry's keys must show the menu named after the group with " group" appended, and
  // letter the group's entries in it.
  EXPECT_EQ(lastBadges(window.type(c.entryKeys)), c.popoverBadges);
  EXPECT_TRUE(contains(window.received(), "AXShowMenu #" + c.fold.group + " group"))
      << ::testing::PrintToString(window.received());
}

INSTANTIATE_TEST_SUITE_P(
    WordAndPowerPoint, DroppedGroup,
    ::testing::Values(DroppedCase{"WordTableOfContents",
                                  OfficeApp::word,
                                  {"References", "Table of Contents", {"T", "A", "U"}, ""},
                                  "S",
                                  "T",
                                  "ZC",
                                  "T A U"},
                      DroppedCase{"PowerPointThemes",
                                  OfficeApp::powerPoint,
                                  {"Design", "Themes", {"H"}, ""},
                                  "G",
                                  "H",
                                  "ZT",
                                  "H"}));

// Entries under one keys and name in two forms: the first form on screen takes the keys.
struct FormCase {
  const char* name;
  friend void PrintTo(const FormCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  // Forms the example leaves out, each written as "Name/Role". An empty set shows both forms of
  // the control together.
  std::set<std::string> omitted;
  std::string keys;
  std::string received;  // the last thing the application received
  std::string badges;    // the menu's letters; empty when the press completed the sequence
};

class AlternativeForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(AlternativeForms, TheFormOnScreenTakesTheKeys) {
  const FormCase& c = GetParam();
  ExampleWindow window(c.app, omitting(c.omitted));
  ASSERT_TRUE(window);

  const Texts reports = window.type(c.keys);

  // Only the last event is compared, so the tab selection and other earlier presses do not matter
  // here.
  EXPECT_EQ(window.lastReceived(), c.received) << ::testing::PrintToString(window.received());
  EXPECT_EQ(lastBadges(reports), c.badges);
  // Completion and badges exclude each other: a menu form stays open with letters for the next
  // key, while a plain press ends the sequence.
  EXPECT_EQ(contains(reports, "complete"), c.badges.empty()) << ::testing::PrintToString(reports);
}

// Where both forms are shown, the expected results equal those of the menu-button-only case. The
// menu-button form is therefore the one that takes the keys when it is on screen.
INSTANTIATE_TEST_SUITE_P(WordAndPowerPoint, AlternativeForms,
                         ::testing::Values(FormCase{"WordJustifyMenuButton",
                                                    OfficeApp::word,
                                                    {"Justify/AXCheckBox"},
                                                    "HAJ",
                                                    "AXShowMenu #Justify",
                                                    "J L M H"},
                                           FormCase{"WordJustifyBothFormsShown",
                                                    OfficeApp::word,
                                                    {},
                                                    "HAJ",
                                                    "AXShowMenu #Justify",
                                                    "J L M H"},
                                           FormCase{"WordJustifyCheckBox",
                                                    OfficeApp::word,
                                                    {"Justify/AXMenuButton"},
                                                    "HAJ",
                                                    "AXPress #Justify",
                                                    ""},
                                           FormCase{"PowerPointJustifyMenuButton",
                                                    OfficeApp::powerPoint,
                                                    {"Justify/AXCheckBox"},
                                                    "HAJ",
                                                    "AXShowMenu #Justify",
                                                    "J L"},
                                           FormCase{"PowerPointJustifyCheckBox",
                                                    OfficeApp::powerPoint,
                                                    {"Justify/AXMenuButton"},
                                                    "HAJ",
                                                    "AXPress #Justify",
                                                    ""},
                                           FormCase{"Word3DModelsMenuButton",
                                                    OfficeApp::word,
                                                    {"3D Models/AXButton"},
                                                    "NS3",
                                                    "AXShowMenu #3D Models",
                                                    "D S"},
                                           FormCase{"Word3DModelsBothFormsShown",
                                                    OfficeApp::word,
                                                    {},
                                                    "NS3",
                                                    "AXShowMenu #3D Models",
                                                    "D S"},
                                           FormCase{"Word3DModelsButton",
                                                    OfficeApp::word,
                                                    {"3D Models/AXMenuButton"},
                                                    "NS3",
                                                    "AXPress #3D Models",
                                                    ""},
                                           FormCase{"PowerPoint3DModelsMenuButton",
                                                    OfficeApp::powerPoint,
                                                    {"3D Models/AXButton"},
                                                    "NS3",
                                                    "AXShowMenu #3D Models",
                                                    "D S"},
                                           FormCase{"PowerPoint3DModelsButton",
                                                    OfficeApp::powerPoint,
                                                    {"3D Models/AXMenuButton"},
                                                    "NS3",
                                                    "AXPress #3D Models",
                                                    ""},
                                           FormCase{"PowerPointTextBoxCheckBox",
                                                    OfficeApp::powerPoint,
                                                    {"Text Box/AXMenuButton"},
                                                    "NX",
                                                    "AXPress #Text Box",
                                                    ""},
                                           FormCase{"PowerPointTextBoxMenuButton",
                                                    OfficeApp::powerPoint,
                                                    {"Text Box/AXCheckBox"},
                                                    "NX",
                                                    "AXShowMenu #Text Box",
                                                    "H V"}));

struct PressCase {
  const char* name;
  friend void PrintTo(const PressCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  ExampleOptions options;
  std::string keys;
  // The last event the application must receive, with repeated names told apart by a " (n)"
  // suffix.
  std::string pressed;
};

class Occurrences : public ::testing::TestWithParam<PressCase> {};

TEST_P(Occurrences, ReachTheElementOfTheirNameInRibbonOrder) {
  const PressCase& c = GetParam();
  ExampleWindow window(c.app, c.options);
  ASSERT_TRUE(window);

  // The keys are typed in one call, so only this call's reports are checked for "complete".
  const Texts reports = window.type(c.keys);

  EXPECT_EQ(window.lastReceived(), c.pressed) << ::testing::PrintToString(window.received());
  EXPECT_TRUE(contains(reports, "complete")) << ::testing::PrintToString(reports);
}

// Makes the example show "Guides" this many times. The cases show that later copies are named
// "Guides (2)" and "Guides (3)".
ExampleOptions guides(int copies) {
  ExampleOptions options;
  options.copies = {{"Guides", copies}};
  return options;
}

// For PowerPoint the same keys WS press "Guides", "Guides (2)" or "Guides (3)" when there are 1, 2
// or 3 copies. For Word, the three Update Table entries each have their own keys: SU, SV and SRU.
INSTANTIATE_TEST_SUITE_P(
    WordAndPowerPoint, Occurrences,
    ::testing::Values(
        PressCase{"WordFirstUpdateTable", OfficeApp::word, {}, "SU", "AXPress #Update Table"},
        PressCase{"WordSecondUpdateTable", OfficeApp::word, {}, "SV", "AXPress #Update Table (2)"},
        PressCase{"WordThirdUpdateTable", OfficeApp::word, {}, "SRU", "AXPress #Update Table (3)"},
        PressCase{"PowerPointOnlyGuides", OfficeApp::powerPoint, guides(1), "WS",
                  "AXPress #Guides"},
        PressCase{"PowerPointLastOfTwoGuides", OfficeApp::powerPoint, guides(2), "WS",
                  "AXPress #Guides (2)"},
        PressCase{"PowerPointLastOfThreeGuides", OfficeApp::powerPoint, guides(3), "WS",
                  "AXPress #Guides (3)"}));

// The Pens gallery stands in the Draw tab as a scroll area: its first pen takes the keyboard and
// the whole gallery opens, which ends the sequence.
TEST(WordAndPowerPointGallery, PensFocusesItsFirstPenAndOpens) {
  // Both apps must give the same three events. bundleIdentifier(app) marks which app failed.
  for (const OfficeApp app : {OfficeApp::word, OfficeApp::powerPoint}) {
    ExampleWindow window(app, {});
    ASSERT_TRUE(window);

    const Texts reports = window.type("JIG");

    EXPECT_EQ(window.received(),
              (Texts{"AXPress #Draw tab", "AXFocused AXButton desc='Style 1'", "AXShowMenu #Pens"}))
        << bundleIdentifier(app);
    EXPECT_TRUE(contains(reports, "complete")) << ::testing::PrintToString(reports);
  }
}

TEST(WordUpdateTable, TheThirdIsUnletteredWhenOnlyTwoAreOnTheTab) {
  // The third "Update Table" stands folded away in the Table of Authorities group.
  ExampleWindow window(OfficeApp::word,
                       folding({{"References", "Table of Authorities", {"I", "RT", "RU"}, ""}}));
  ASSERT_TRUE(window);

  const Texts tab = split(lastBadges(window.type("S")));

  // The two Update Table entries left on the tab keep their keys U and V.
  EXPECT_TRUE(contains(tab, "U") && contains(tab, "V")) << ::testing::PrintToString(tab);
  // RU belongs to the folded Table of Authorities group, so the tab's report must not letter it.
  EXPECT_FALSE(contains(tab, "RU")) << ::testing::PrintToString(tab);
}

// Word's "Zoom" entry asks for a plain button, so the folded group keeps its own letters;
// PowerPoint's asks for no role and takes the group's button.
struct ZoomCase {
  const char* name;
  friend void PrintTo(const ZoomCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  GroupFold fold;
  // lettered holds keys that must appear on the View tab's report, unlettered holds keys that must
  // not, and pressed is an event the application must receive after Q.
  std::string lettered;
  std::string unlettered;
  std::string pressed;
};

class FoldedZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(FoldedZoom, TheEntrysRoleDecidesWhoTakesTheGroupsButton) {
  const ZoomCase& c = GetParam();
  ExampleWindow window(c.app, folding({c.fold}));
  ASSERT_TRUE(window);

  const Texts tab = split(lastBadges(window.type("W")));
  EXPECT_TRUE(contains(tab, c.lettered)) << ::testing::PrintToString(tab);
  EXPECT_FALSE(contains(tab, c.unlettered)) << ::testing::PrintToString(tab);

  // Q is typed whichever way the fold went, and in both cases it must neither beep nor leave the
  // sequence unfinished.
  const Texts reports = window.type("Q");
  EXPECT_TRUE(contains(window.received(), c.pressed))
      << ::testing::PrintToString(window.received());
  EXPECT_FALSE(contains(reports, "beep"));
  EXPECT_TRUE(contains(reports, "complete")) << ::testing::PrintToString(reports);
}

// Word keeps the group row ZZ and leaves Q off the tab; PowerPoint letters the entry Q and drops
// ZZ, so Q presses the group's own button.
INSTANTIATE_TEST_SUITE_P(
    WordAndPowerPoint, FoldedZoom,
    ::testing::Values(
        // Q is found inside the one group that holds it: the group opens and Q presses "Zoom".
        ZoomCase{"WordKeepsTheGroupRow", OfficeApp::word,
                 GroupFold{"View", "Zoom", {"Q", "J", "2", "I"}, ""}, "ZZ", "Q", "AXPress #Zoom"},
        ZoomCase{"PowerPointEntryTakesTheGroupButton", OfficeApp::powerPoint,
                 GroupFold{"View", "Zoom", {"Q", "F"}, ""}, "Q", "ZZ", "AXPress #Zoom group"}));

TEST(PowerPointRecord, TheCameraGroupOpensAtOnceBesideLongerKeysBeginningWithItsLetter) {
  ExampleWindow window(OfficeApp::powerPoint, folding({{"Record", "Camera", {"C2"}, ""}}));
  ASSERT_TRUE(window);
  const Texts tab = split(lastBadges(window.type("P")));
  // C, CS and CR must all be offered, so typing C would otherwise narrow to the keys that start
  // with it.
  ASSERT_TRUE(contains(tab, "C") && contains(tab, "CS") && contains(tab, "CR"))
      << ::testing::PrintToString(tab);

  const Texts reports = window.type("C");

  // Exactly one report must follow C: the popover's, with no narrowing report before it.
  EXPECT_EQ(reports.size(), 1u) << "no narrowing report before the popover: "
                                << ::testing::PrintToString(reports);
  EXPECT_EQ(lastBadges(reports), "C2");
  // Opening the Camera group is the last event, so C did not press any of the longer-keyed
  // entries.
  EXPECT_EQ(window.lastReceived(), "AXShowMenu #Camera group");
}

TEST(PowerPointInsert, OfTwoGroupsUnderOneLetterTheFirstOpens) {
  // Camera folds with no entries and Comments folds holding C. Camera is listed first.
  ExampleWindow window(OfficeApp::powerPoint,
                       folding({{"Insert", "Camera", {}, ""}, {"Insert", "Comments", {"C"}, ""}}));
  ASSERT_TRUE(window);
  window.type("N");

  window.type("C");

  // After N selects Insert, C must open the Camera group, the first fold listed, and never the
  // Comments group.
  EXPECT_TRUE(contains(window.received(), "AXShowMenu #Camera group"));
  EXPECT_FALSE(contains(window.received(), "AXShowMenu #Comments group"));
}

// A title that the localised names read as both tabs, as in a language that words them alike.
const std::string sharedTitle = "Dessin";

struct DrawCase {
  const char* name;
  friend void PrintTo(const DrawCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  // Whether the example window has a tab button of its own for Draw.
  bool drawTab;
  std::string title;  // shown by both tabs; empty: their own titles
  // The names the localised bundle gives to the shared title, listed most often first. An empty
  // list means no bundle is built.
  std::vector<std::string> namesOfTitle;
  // Whether the first level must offer JI for Draw.
  bool drawLettered;
  std::string keys;
  std::string pressed;
};

using DrawAndDesign = ::testing::TestWithParam<DrawCase>;

// A French Office whose string files use one word for the two tabs: more often for the first of
// `names`, so that the localised names list that one first.
void wordAlike(testing::HandMadeBundle& bundle, const std::string& title,
               const std::vector<std::string>& names) {
  // Home and Insert get British and French titles, so the French window's tabs can be matched
  // through the bundle.
  bundle.tabTitles("en_GB", "&Home", "&Insert");
  bundle.tabTitles("fr", "&Accueil", "&Insertion");
  // Both keys of Ribbon.strings map to the shared title, one for each name. Tabs.strings pairs the
  // title with names[0] alone, which gives names[0] the extra occurrence.
  bundle.add("Contents/Resources", "Ribbon.strings", "fr", {{"a", title}, {"b", title}},
             {{"a", names[0]}, {"b", names[1]}});
  bundle.add("Contents/Resources/Deep", "Tabs.strings", "fr", {{"a", title}}, {{"a", names[0]}});
}

TEST_P(DrawAndDesign, DrawIsSkippedWhenItsOnlyTabButtonAlsoBearsDesign) {
  const DrawCase& c = GetParam();
  ExampleOptions options;
  options.drawTab = c.drawTab;
  options.drawAndDesignTitle = c.title;
  std::optional<testing::HandMadeBundle> bundle;
  // A bundle is built only when the case gives names for the shared title. The localised map then
  // lets the example show the French titles for Home and Insert.
  if (!c.namesOfTitle.empty()) {
    wordAlike(bundle.emplace(), c.title, c.namesOfTitle);
    options.localised = {{"Home", "Accueil"}, {"Insert", "Insertion"}};
  }
  // bundle->bundle() gives the path that the window is launched from, so the session reads the
  // French names there.
  ExampleWindow window(c.app, options, bundle ? std::optional(bundle->bundle()) : std::nullopt);
  ASSERT_TRUE(window);

  const Texts first = split(window.firstLevel());
  EXPECT_EQ(contains(first, "JI"), c.drawLettered) << window.firstLevel();
  // Design's key G must be offered in every case, whether or not it shares a button with Draw.
  EXPECT_TRUE(contains(first, "G")) << window.firstLevel();
  if (!c.drawLettered) {
    // With Draw unlettered, J alone must beep, showing that no first-level key starts with J here.
    EXPECT_EQ(window.type("J"), Texts{"beep"});
  }

  window.type(c.keys);

  // Only the first event is compared, which is the tab press the keys cause.
  EXPECT_EQ(window.received().front(), c.pressed) << ::testing::PrintToString(window.received());
}

// With one button bearing the shared title and no Draw button, Draw goes unlettered and G presses
// Design, whichever name the bundle lists first. With two buttons, Draw takes the first.
INSTANTIATE_TEST_SUITE_P(WordAndPowerPoint, DrawAndDesign,
                         ::testing::Values(DrawCase{"TwoTabsWithTheirOwnTitles",
                                                    OfficeApp::word,
                                                    true,
                                                    "",
                                                    {},
                                                    true,
                                                    "JI",
                                                    "AXPress #Draw tab"},
                                           DrawCase{"OneButtonBearingDrawThenDesign",
                                                    OfficeApp::word,
                                                    false,
                                                    sharedTitle,
                                                    {"Draw", "Design"},
                                                    false,
                                                    "G",
                                                    "AXPress #Design tab"},
                                           DrawCase{"OneButtonBearingDesignThenDraw",
                                                    OfficeApp::word,
                                                    false,
                                                    sharedTitle,
                                                    {"Design", "Draw"},
                                                    false,
                                                    "G",
                                                    "AXPress #Design tab"},
                                           DrawCase{"PowerPointOneButtonBearingBoth",
                                                    OfficeApp::powerPoint,
                                                    false,
                                                    sharedTitle,
                                                    {"Draw", "Design"},
                                                    false,
                                                    "G",
                                                    "AXPress #Design tab"},
                                           // With two buttons bearing both, Draw takes the first
                                           // and Design the next untaken one.
                                           DrawCase{"TwoButtonsBearingBothDrawTakesTheFirst",
                                                    OfficeApp::word,
                                                    true,
                                                    sharedTitle,
                                                    {"Draw", "Design"},
                                                    true,
                                                    "JI",
                                                    "AXPress #Draw tab"},
                                           DrawCase{"TwoButtonsBearingBothDesignTakesTheSecond",
                                                    OfficeApp::powerPoint,
                                                    true,
                                                    sharedTitle,
                                                    {"Draw", "Design"},
                                                    true,
                                                    "G",
                                                    "AXPress #Design tab"}));

// A key that begins commands in two folded groups and nothing on the tab waits silently; the
// next key opens the one group that holds both letters and replays them there.
struct WaitCase {
  const char* name;
  friend void PrintTo(const WaitCase& shown, std::ostream* out) { *out << shown.name; }
  OfficeApp app;
  std::vector<GroupFold> folded;
  std::string firstKey;
  std::string secondKey;
  std::string received;  // the last thing the application received
  std::string badges;
};

class TwoFoldedGroups : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TwoFoldedGroups, AKeyInBothWaitsAndTheNextOpensTheGroupHoldingBoth) {
  const WaitCase& c = GetParam();
  ExampleWindow window(c.app, folding(c.folded));
  ASSERT_TRUE(window);
  // Home is selected first, and its report is dropped with the take inside type().
  window.type("H");

  // The first key begins commands in both folded groups and nothing on the tab, so it must produce
  // no report at all.
  EXPECT_EQ(window.type(c.firstKey), Texts{}) << "no beep and no badges";
  const Texts reports = window.type(c.secondKey);

  Texts groupsOpened;
  // Only the group openings are collected. starts_with and ends_with are C++20 members of
  // std::string.
  for (const std::string& event : window.received()) {
    if (event.starts_with("AXShowMenu #") && event.ends_with(" group")) {
      groupsOpened.push_back(event);
    }
  }
  ASSERT_FALSE(groupsOpened.empty());
  // The last group opened must be Font, the group that holds both keys, where they are replayed.
  EXPECT_EQ(groupsOpened.back(), "AXShowMenu #Font group");
  EXPECT_EQ(window.lastReceived(), c.received) << ::testing::PrintToString(window.received());
  EXPECT_EQ(lastBadges(reports), c.badges);
  EXPECT_FALSE(contains(reports, "beep")) << ::testing::PrintToString(reports);
}

// In Word, F then F focuses the Font box and ends with no badges. In PowerPoint, F then C opens
// the Font Colour menu, which letters a single M.
INSTANTIATE_TEST_SUITE_P(WordAndPowerPoint, TwoFoldedGroups,
                         ::testing::Values(WaitCase{"WordFontBox",
                                                    OfficeApp::word,
                                                    {{"Home", "Clipboard", clipboard, ""},
                                                     {"Home", "Font", wordFont, ""}},
                                                    "F",
                                                    "F",
                                                    "AXFocused #Font:",
                                                    ""},
                                           WaitCase{"PowerPointFontColour",
                                                    OfficeApp::powerPoint,
                                                    {{"Home", "Clipboard", clipboard, ""},
                                                     {"Home", "Font", powerPointFont, ""}},
                                                    "F",
                                                    "C",
                                                    "AXShowMenu #Font Colour",
                                                    "M"}));

}  // namespace
}  // namespace velmora
