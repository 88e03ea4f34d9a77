/*
 * Tests how ExcelNames turns the labels an Office application shows into British table names. They
 * cover the spellings taken from one localised text, the map built from a bundle's string tables,
 * and the choice of localisations by the ribbon's tab titles. They also cover the per-process
 * caching that decides which map is in force. The NamesDesk fixture pairs a simulated workspace
 * and accessibility tree with CountingLocalizations, so read() can report how many string tables a
 * call read. ExcelNames is called without an object, so its remembered state is cleared around
 * every fixture test.
 */
#include "engine/ExcelNames.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/sim/ExampleBundle.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/OfficeApp.h"
#include "engine/SpellingList.h"
#include "engine/UnicodeText.h"
#include "support/HandMadeBundle.h"
#include "support/SimulatedOffice.h"
#include "support/TemporaryFolder.h"
#include "tables/DialogLetters.h"
#include "tables/Shortcuts.h"
#include "tables/WordRibbon.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(ExcelNamesSpellings, FollowOfficesMarks) {
  struct Case {
    std::string text;
    std::string appName;
    Names expected;
  };
  // Worked cases: in "&&&A" the "&&" yields a literal "&" and the following "&A" is a mark, giving
  // "&A". "Füllbereich (&F)" gives the text without the bracketed key first, then with the key
  // kept and its mark dropped. "開く(&O)..." combines both choices, key dropped before key kept and
  // the ellipsis kept before dropped. "|nur danach" keeps only what precedes the first bar, which
  // is empty.
  const std::vector<Case> cases{
      {"Fett", "Excel", {"Fett"}},
      {"&Fett", "Excel", {"Fett"}},
      {"Suchen && Auswählen", "Excel", {"Suchen & Auswählen"}},
      {"&&&A", "Excel", {"&A"}},
      {"%@-Hilfe", "Word", {"Word-Hilfe"}},
      {"Über %@", "PowerPoint", {"Über PowerPoint"}},
      {"Zellen formatieren...", "Excel", {"Zellen formatieren...", "Zellen formatieren"}},
      {"Weitere Farben …", "Excel", {"Weitere Farben …", "Weitere Farben"}},
      {"Füllbereich (&F)", "Excel", {"Füllbereich", "Füllbereich (F)"}},
      {"開く(&O)...", "Excel", {"開く...", "開く", "開く(O)...", "開く(O)"}},
      {"Zentriert|Zentrieren", "Excel", {"Zentriert"}},
      {"Schriftfarbe||Ändert die Farbe", "Excel", {"Schriftfarbe"}},
      {"Schrift\nFarbe", "Excel", {"Schrift Farbe"}},
      {"\u200e Links\u00a0", "Excel", {"Links"}},
      {"", "Excel", {""}},
      {"|nur danach", "Excel", {""}},
  };
  for (const Case& c : cases) {
    // Streaming the text names the failing case, since several cases share an expected value.
    EXPECT_EQ(ExcelNames::spellings(c.text, c.appName), c.expected) << c.text;
  }
}

// The spellings that the map is built from come through a reader that makes no string per text;
// they must be those of spellings(), composed, whatever marks a text holds.
TEST(ExcelNamesSpellings, TheMapsSpellingsAreTheComposedSpellings) {
  // Texts chosen to hit every mark at a text's start, middle and end, alone or doubled, together
  // with embedded NUL bytes and a decomposed accent. They also include invisible and wide spaces
  // and lengths of sixteen and thirty-two characters, one ending in a lone mark.
  const std::vector<std::string> texts{"Fett",
                                       "  Fett\t",
                                       "Fett...",
                                       "Fett ...",
                                       "...",
                                       " ... ",
                                       "&Fett",
                                       "Suchen && Auswählen",
                                       "&&&A",
                                       "a&",
                                       "&",
                                       "%@-Hilfe",
                                       "100%",
                                       "%",
                                       "%@",
                                       "Zellen formatieren...",
                                       "Weitere Farben …",
                                       "Füllbereich (&F)",
                                       "開く(&O)...",
                                       "(&",
                                       "Zentriert|Zentrieren",
                                       "Schriftfarbe||Ändert",
                                       "|",
                                       "Schrift\nFarbe",
                                       "\n",
                                       "\u200e Links\u00a0",
                                       "",
                                       std::string("a\0b&c", 5),
                                       std::string("a\0b", 3),
                                       "Cafe\u0301",
                                       "Cafe\u0301...",
                                       "A\u2028B",
                                       "\u3000Mitte\u3000",
                                       "Ein sehr langer Text ohne jede Marke, aber mit Länge",
                                       "Ein sehr langer Text ohne jede Marke und ohne Umlaut......",
                                       "x|&y",
                                       "Tab\tmitte",
                                       "Sechzehn Zeichen",
                                       "0123456789abcdef0123456789abcdef",
                                       "0123456789abcdef0123456789abcde&",
                                       "Ein langer Text mit einer &Marke in der Mitte und danach",
                                       "&Ein langer Text am Anfang markiert",
                                       "Ein langer Text | mit Alternative danach und noch mehr",
                                       "Ein langer Text mit 100% darin...",
                                       "Ein langer Text, der mit einer Zeile\nweitergeht",
                                       "   Ein langer Text mit Leerraum...   "};
  // One list is reused for every text and application, so each composedSpellings call must leave
  // only that text's spellings in it; leftovers from an earlier text would make got longer than
  // expected.
  ExcelNames::SpellingList list;
  for (const std::string& text : texts) {
    // Both application names are tried because "%@" is replaced by the application's name, so
    // texts holding it give different spellings.
    for (const char* appName : {"Excel", "Word"}) {
      Names expected;
      for (const std::string& spelling : ExcelNames::spellings(text, appName)) {
        // Expected values are the plain spellings passed through composed(), so "Cafe" with a
        // combining accent must come out of the list already composed.
        expected.push_back(composed(spelling));
      }
      ExcelNames::composedSpellings(text, appName, list);
      Names got;
      for (std::size_t i = 0; i < list.size(); ++i) {
        got.emplace_back(list[i]);
      }
      EXPECT_EQ(got, expected) << text;
    }
  }
}

TEST(ExcelNamesPlain, DropsInvisibleMarksAndTrimsSpacesButNotLineBreaks) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"  Fett\t", "Fett"},
      {"\u00a0Fett\u00a0", "Fett"},
      {"Suchen\u00a0&\u00a0Auswählen", "Suchen & Auswählen"},
      {"\u2003Em\u2002", "Em"},
      {"Fo\u200bnt\u200e", "Font"},
      {"\u200f \u2068Links\u2069 ", "Links"},
      {"Zeile\n", "Zeile\n"},
      {"\nZeile", "\nZeile"},
      {"a  b", "a  b"},
      {"   ", ""},
      {"", ""},
      {"\xff\xfe", "\xff\xfe"},  // not UTF-8: kept as it is
      {" \xc3 ", "\xc3"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ExcelNames::plain(text), expected) << text;
  }
}

using testing::HandMadeBundle;

// For each local name the map lists the wanted English names it was paired with, most frequent
// first. "Rahmen" gives Borders (5) before All Borders (3). "Mitte" has Centre in four files and
// Align to Middle in three plus one, a tie broken by name, so "Align to Middle" comes first.
TEST(ExcelNamesMap, CountsPairsAndOrdersByCountThenName) {
  HandMadeBundle b;
  // "Rahmen": Borders 5 times, All Borders 3 times. "Mitte": Centre and Align to Middle 4 times
  // each. "Linie": only counted from alternatives, so its alternatives stay.
  for (int i = 0; i < 5; ++i) {
    // Five files pair the same keys; only the first four give "Centre", and the fifth's "x" is not
    // a wanted name, so it is never counted.
    b.add("Contents/Resources", "B" + std::to_string(i) + ".strings", "de",
          {{"k", "Rahmen"}, {"m", "Mitte"}}, {{"k", "Borders"}, {"m", i < 4 ? "Centre" : "x"}});
  }
  for (int i = 0; i < 3; ++i) {
    // These tables sit in nested folders outside Resources, so the map is built from string tables
    // found deeper in the bundle too.
    b.add("Contents/Deep/Er/" + std::to_string(i), "A.strings", "de",
          {{"k", "Rahmen"}, {"m", "Mitte"}, {"l", "Linie"}},
          {{"k", "All Borders"}, {"m", "Align to Middle"}, {"l", "Line Colour|Line Color"}});
  }
  // This file raises Align to Middle to four pairings, tying it with Centre.
  b.add("Contents/Resources", "Last.strings", "de", {{"m", "Mitte"}}, {{"m", "Align to Middle"}});
  // "Fett" from a value with alternatives, and once from a plain value: only the plain count.
  b.add("Contents/Resources", "Alt.strings", "de", {{"a", "Fett"}, {"b", "Fett"}},
        {{"a", "Italic|Bold"}, {"b", "Bold||note"}});
  // Wanted but missing locally; local spellings all empty; not wanted; another language.
  b.add("Contents/Resources", "Gaps.strings", "de", {{"e", "  "}, {"n", "Nicht"}},
        {{"w", "Underline"}, {"e", "Italic"}, {"n", "Not A Table Name"}});
  b.add("Contents/Resources", "Dutch.strings", "nl", {{"k", "Randen"}}, {{"k", "Borders"}});

  const std::set<std::string> wanted{"Borders",     "All Borders", "Centre", "Align to Middle",
                                     "Line Colour", "Bold",        "Italic", "Underline"};
  desktop::FileLocalizations localizations;
  // Only the "de" localisation is asked for, so the Dutch table is skipped here.
  const auto map = ExcelNames::names({"de"}, b.bundle(), wanted, "Excel", localizations);
  const ExcelNames::NameMap expected{
      {"Rahmen", {"Borders", "All Borders"}},
      {"Mitte", {"Align to Middle", "Centre"}},
      {"Linie", {"Line Colour"}},
      {"Fett", {"Bold"}},
  };
  EXPECT_EQ(map, expected);
  // Adding "nl" brings in the Dutch table, and "Randen" gets its own entry.
  EXPECT_EQ(
      ExcelNames::names({"de", "nl"}, b.bundle(), wanted, "Excel", localizations).at("Randen"),
      Names{"Borders"});
  // A bundle path that does not exist gives an empty map rather than an error.
  EXPECT_TRUE(
      ExcelNames::names({"de"}, b.bundle() / "absent", wanted, "Excel", localizations).empty());
}

TEST(ExcelNamesLanguages, PreferTheUsersLanguageElseEveryLocalisationShowingTheTitles) {
  HandMadeBundle b;
  // Titles are stored with access-key marks; the expectations below show they are matched through
  // their spellings, with the marks gone.
  b.tabTitles("de", "&Start", "Einf&ügen");
  b.tabTitles("de_AT", "&Start", "Einf&ügen");
  b.tabTitles("nl", "&Start", "&Invoegen");
  b.tabTitles("en_GB", "&Home", "&Insert");
  struct Case {
    Names preferred;
    std::pair<std::string, std::string> titles;
    Names expected;
  };
  // A preferred language wins only if its localisation shows both titles: "de-DE" picks "de" over
  // "de_AT", but with "Invoegen" shown it yields "nl". With no preferred match ("ja-JP") every
  // localisation that shows the titles is returned. Unknown titles give none, and swapped titles
  // also give none, so the titles are matched in order.
  const std::vector<Case> cases{
      {{"de-DE", "en-GB"}, {"Start", "Einfügen"}, {"de"}},
      {{"de-AT"}, {"Start", "Einfügen"}, {"de_AT"}},
      {{"fr-FR", "nl-NL"}, {"Start", "Invoegen"}, {"nl"}},
      {{"ja-JP"}, {"Start", "Einfügen"}, {"de", "de_AT"}},
      {{"de-DE"}, {"Start", "Invoegen"}, {"nl"}},
      {{"en-GB"}, {"Home", "Insert"}, {"en_GB"}},
      {{"de-DE"}, {"Accueil", "Insertion"}, {}},
      {{"de-DE"}, {"Einfügen", "Start"}, {}},
  };
  for (const Case& c : cases) {
    desktop::FileLocalizations localizations(c.preferred);
    EXPECT_EQ(ExcelNames::languages(b.bundle(), c.titles, "Excel", localizations), c.expected)
        << c.titles.first << " " << c.titles.second;
  }
}

// Counts the string tables read, so that a test sees whether a map was built or taken from the
// cache.
class CountingLocalizations final : public Localizations {
 public:
  // The wrapped object does the real work with German then British English as preferred languages;
  // every override forwards to it unchanged.
  desktop::FileLocalizations real{{"de-DE", "en-GB"}};
  // Mutable because stringTable is const and still has to count.
  mutable int tablesRead = 0;

  std::vector<std::string> localizations(const fs::path& bundle) const override {
    return real.localizations(bundle);
  }
  std::optional<fs::path> resource(const fs::path& bundle, std::string_view name,
                                   std::string_view type,
                                   std::string_view localization) const override {
    return real.resource(bundle, name, type, localization);
  }
  std::vector<std::string> preferredLocalizations(const Names& available,
                                                  const Names& languages) const override {
    return real.preferredLocalizations(available, languages);
  }
  Names preferredLanguages() const override { return real.preferredLanguages(); }
  bool walk(const fs::path& folder,
            const std::function<bool(const fs::path&, bool)>& visit) const override {
    return real.walk(folder, visit);
  }
  std::optional<StringTable> stringTable(const fs::path& file) const override {
    // Counted before delegating, so a table that fails to load still counts as read.
    ++tablesRead;
    return real.stringTable(file);
  }
};

// Office applications with real example bundles, their ribbons showing the titles a test asks for.
class NamesDesk : public ::testing::Test {
 protected:
  // ExcelNames is used without an object, so its cache, the map in force and the unrecognised
  // titles outlive a test; clearing before and after keeps tests independent.
  void SetUp() override { ExcelNames::forget(); }
  void TearDown() override { ExcelNames::forget(); }

  fs::path bundleOf(OfficeApp app) {
    // The example bundle is written again at every launch into a folder named after the
    // application.
    return desktop::writeExampleBundle(app, folder.path() / std::string(appName(app)));
  }
  void launch(ProcessId pid, OfficeApp app, int launchedAtSecond,
              const std::vector<std::string>& titles) {
    // Quitting first lets a test relaunch under the same process number; the launch second then
    // tells the two launches apart.
    workspace.quit(pid);
    workspace.launch(
        {pid, std::string(bundleIdentifier(app)), std::string(appName(app)), bundleOf(app),
         std::chrono::system_clock::time_point{std::chrono::seconds(launchedAtSecond)}});
    show(pid, titles);
  }
  void show(ProcessId pid, const std::vector<std::string>& titles) {
    // Builds the accessibility tree an Office window shows: the application, a main window and a
    // tab group with one radio button per tab title, the titles the tests below expect ExcelNames
    // to read.
    std::string text = "AXApplication 'Office' pid=" + std::to_string(pid) +
                       "\nAXWindow 'Book1' main\n  AXTabGroup\n";
    for (const std::string& title : titles) {
      text += "    AXRadioButton '" + title + "'\n";
    }
    accessibility.add(testing::simulatedOffice(text, clock));
  }
  // Reads the names as a sequence start would; gives how many string tables were read.
  int read(ProcessId pid, OfficeApp app) {
    const int before = localizations.tablesRead;
    // Word's wanted names come from its tab table and are computed once. Excel passes nullptr, and
    // the tests below show Excel's map then also holds dialog names and the Quick Access Toolbar
    // name.
    static const std::set<std::string> word = names(wordTabs());
    ExcelNames::read(pid, accessibility.applicationElement(pid, std::chrono::seconds(2)),
                     app == OfficeApp::word ? &word : nullptr, appName(app),
                     {workspace, localizations});
    // Zero means nothing was built: the map came from the cache, or no read happened.
    return localizations.tablesRead - before;
  }

  testing::TemporaryFolder folder;
  desktop::ManualClock clock;
  desktop::InlineExecutor mainQueue;
  desktop::SimulatedWorkspace workspace{mainQueue};
  desktop::SimulatedAccessibility accessibility;
  CountingLocalizations localizations;
};

TEST_F(NamesDesk, AGermanExcelMapsItsNamesToTheTables) {
  // Showing "Start" and "Einfügen" selects the German localisation of the example bundle.
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  EXPECT_EQ(ExcelNames::readFor(), 201);
  // Queries go through the same spelling rules: both "Zellen formatieren" forms find the two
  // English spellings, "Excel-Hilfe" comes from a "%@" text, and the invisible mark and no-break
  // space around "Fett" are ignored.
  const std::vector<std::pair<std::string, Names>> cases{
      {"Fett", {"Bold"}},
      {"Start", {"Home"}},
      {"Einfügen", {"Insert"}},
      {"Suchen & Auswählen", {"Find & Select"}},
      {"Zentriert", {"Centre"}},
      {"Schriftfarbe", {"Font Colour"}},
      {"Zellen formatieren...", {"Format Cells", "Format Cells..."}},
      {"Zellen formatieren", {"Format Cells", "Format Cells..."}},
      {"Weitere Farben…", {"More Colours..."}},
      {"Füllbereich", {"Fill"}},
      {"Excel-Hilfe", {"Excel Help"}},
      {"Spalte", {"Column", "Columns"}},
      {"Löschen", {"Delete"}},
      {"Abbrechen", {"Cancel"}},
      {"Symbolleiste für den Schnellzugriff anpassen", {"Customise Quick Access Toolbar"}},
      {"\u200eFett\u00a0", {"Bold"}},
  };
  for (const auto& [shown, expected] : cases) {
    EXPECT_EQ(ExcelNames::names(shown), expected) << shown;
  }
  EXPECT_EQ(ExcelNames::names("Randen"), std::nullopt);  // Dutch is not read
}

TEST_F(NamesDesk, EnglishGivesAnEmptyMapThatIsKept) {
  // English titles give an empty map that is still in force and cached for process 201; switching
  // back after Word reads no tables and leaves it empty again.
  launch(201, OfficeApp::excel, 1, {"Home", "Insert"});
  read(201, OfficeApp::excel);
  EXPECT_EQ(ExcelNames::readFor(), 201);
  EXPECT_TRUE(ExcelNames::british().empty());
  launch(202, OfficeApp::word, 1, {"Start", "Einfügen"});
  read(202, OfficeApp::word);
  EXPECT_FALSE(ExcelNames::british().empty());
  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // from the cache
  EXPECT_TRUE(ExcelNames::british().empty());
}

TEST_F(NamesDesk, ARibbonNotYetBuiltChangesNothing) {
  // Word shows only one tab title, as a ribbon still being built would; nothing is read and
  // Excel's map stays in force until both titles appear.
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  read(201, OfficeApp::excel);
  launch(202, OfficeApp::word, 1, {"Start"});
  EXPECT_EQ(read(202, OfficeApp::word), 0);
  EXPECT_EQ(ExcelNames::readFor(), 201);
  EXPECT_EQ(ExcelNames::names("Fett"), Names{"Bold"});
  show(202, {"Start", "Einfügen"});
  EXPECT_GT(read(202, OfficeApp::word), 0);
  EXPECT_EQ(ExcelNames::readFor(), 202);
}

TEST_F(NamesDesk, UnrecognisedTitlesAreRememberedAndRetriedWhenTheyChange) {
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  read(201, OfficeApp::excel);
  // Only the tab titles exist in French, so the map holds just those two pairs.
  launch(202, OfficeApp::word, 1, {"Accueil", "Insertion"});  // French: only the titles exist
  read(202, OfficeApp::word);
  EXPECT_EQ(ExcelNames::readFor(), 202);
  EXPECT_EQ(ExcelNames::british(),
            (ExcelNames::NameMap{{"Accueil", {"Home"}}, {"Insertion", {"Insert"}}}));

  // Spanish titles match no localisation: no map is in force and the titles are remembered, so the
  // same titles are not tried again but changed ones are.
  launch(203, OfficeApp::powerPoint, 1, {"Inicio", "Insertar"});
  read(203, OfficeApp::powerPoint);
  EXPECT_EQ(ExcelNames::readFor(), 0);
  EXPECT_EQ(ExcelNames::unrecognised(), (Names{"Inicio", "Insertar"}));
  EXPECT_TRUE(ExcelNames::british().empty());

  // The same titles again: no new attempt.
  EXPECT_EQ(read(203, OfficeApp::powerPoint), 0);
  // Other titles: tried again, and recognised.
  show(203, {"Start", "Invoegen"});
  EXPECT_GT(read(203, OfficeApp::powerPoint), 0);
  EXPECT_EQ(ExcelNames::readFor(), 203);
  EXPECT_TRUE(ExcelNames::unrecognised().empty());
  EXPECT_EQ(ExcelNames::names("Vet"), Names{"Bold"});
}

TEST_F(NamesDesk, EachLaunchIsReadOnceAcrossSwitchesAndAgainAfterARelaunch) {
  // Both launches share launch second 1; they are told apart by process number.
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  launch(202, OfficeApp::word, 1, {"Start", "Invoegen"});
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // in force already
  EXPECT_GT(read(202, OfficeApp::word), 0);
  EXPECT_EQ(ExcelNames::names("Vet"), Names{"Bold"});
  // Switching back takes Excel's German map from the cache, replacing Word's Dutch one.
  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // Excel again: from the cache
  EXPECT_EQ(ExcelNames::names("Fett"), Names{"Bold"});
  EXPECT_EQ(ExcelNames::names("Vet"), std::nullopt);

  EXPECT_EQ(read(202, OfficeApp::word), 0);
  launch(201, OfficeApp::excel, 2, {"Start", "Invoegen"});  // relaunched in Dutch
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  EXPECT_EQ(ExcelNames::names("Vet"), Names{"Bold"});
  EXPECT_EQ(ExcelNames::names("Som"), Names{"Sum"});

  // After 202 quits, a new launch with the same number and launch second is read again, so
  // quitting drops that launch's cache entry.
  workspace.quit(202);
  launch(204, OfficeApp::powerPoint, 1, {"Start", "Einfügen"});
  EXPECT_GT(read(204, OfficeApp::powerPoint), 0);
  launch(202, OfficeApp::word, 1, {"Start", "Invoegen"});  // the same launch date, but it ended
  EXPECT_GT(read(202, OfficeApp::word), 0);
}

// The map in force belongs to the process it serves: an Excel whose titles are remembered as
// unrecognised gets no other application's map after a switch.
TEST_F(NamesDesk, UnrecognisedTitlesLeaveNoOtherProcessesMapInForce) {
  // Process 205 is a second Excel whose Spanish titles are not in the bundle.
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  launch(205, OfficeApp::excel, 1, {"Inicio", "Insertar"});  // Spanish: not in the bundle
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  read(205, OfficeApp::excel);
  ASSERT_EQ(ExcelNames::unrecognised(), (Names{"Inicio", "Insertar"}));
  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // the German map, from the cache
  ASSERT_EQ(ExcelNames::names("Fett"), Names{"Bold"});

  // With 205's titles remembered as unrecognised, switching to it clears the map instead of
  // keeping Excel 201's German one.
  EXPECT_EQ(read(205, OfficeApp::excel), 0);  // the same titles: no new attempt
  EXPECT_EQ(ExcelNames::readFor(), 0);
  EXPECT_TRUE(ExcelNames::british().empty());
  EXPECT_EQ(ExcelNames::names("Fett"), std::nullopt);

  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // and back: German again, from the cache
  EXPECT_EQ(ExcelNames::readFor(), 201);
  EXPECT_EQ(ExcelNames::names("Fett"), Names{"Bold"});
}

// A relaunch keeps the process number now and then; its ribbon is read again all the same.
TEST_F(NamesDesk, ARelaunchUnderTheSameProcessIsReadAgain) {
  launch(201, OfficeApp::excel, 1, {"Start", "Einfügen"});
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  ASSERT_EQ(ExcelNames::readFor(), 201);

  // Same process number, later launch second: the launch counts as new, its Dutch map replaces the
  // German one, and a second read then finds it in force.
  launch(201, OfficeApp::excel, 2, {"Start", "Invoegen"});  // relaunched in Dutch, no switch
  EXPECT_GT(read(201, OfficeApp::excel), 0);
  EXPECT_EQ(ExcelNames::readFor(), 201);
  EXPECT_EQ(ExcelNames::names("Vet"), Names{"Bold"});
  EXPECT_EQ(ExcelNames::names("Fett"), std::nullopt);
  EXPECT_EQ(read(201, OfficeApp::excel), 0);  // that launch is in force now

  // A third launch with unrecognised titles leaves no map in force, not even the previous
  // launch's.
  launch(201, OfficeApp::excel, 3, {"Inicio", "Insertar"});  // and again, in Spanish
  read(201, OfficeApp::excel);
  EXPECT_EQ(ExcelNames::readFor(), 0);
  EXPECT_TRUE(ExcelNames::british().empty());
}

TEST_F(NamesDesk, WordWantsOnlyItsTabsNames) {
  // Word's map holds only names from its tab table, so dialog names and the Quick Access Toolbar
  // name stay unmapped.
  launch(202, OfficeApp::word, 1, {"Start", "Einfügen"});
  read(202, OfficeApp::word);
  EXPECT_EQ(ExcelNames::names("Fett"), Names{"Bold"});
  EXPECT_EQ(ExcelNames::names("Entwurf"), Names{"Design"});
  EXPECT_EQ(ExcelNames::names("Abbrechen"), std::nullopt);  // a dialog's
  EXPECT_EQ(ExcelNames::names("Symbolleiste für den Schnellzugriff anpassen"), std::nullopt);
}

TEST_F(NamesDesk, NothingHappensWithoutARunningApplicationOrBundle) {
  // An accessibility tree without a running application reads nothing, and neither does a launch
  // with no bundle path.
  show(201, {"Start", "Einfügen"});
  EXPECT_EQ(read(201, OfficeApp::excel), 0);
  workspace.launch({201, "com.microsoft.Excel", "Excel"});
  EXPECT_EQ(read(201, OfficeApp::excel), 0);
  EXPECT_EQ(ExcelNames::readFor(), 0);
}

TEST(NamesInTables, HoldsEveryTableNameWithTheFixedNames) {
  const auto& names = namesInTables();
  // The total is pinned, so adding or removing any table name must update this count.
  EXPECT_EQ(names.size(), 961u);
  for (const char* fixed : {"Customise Quick Access Toolbar", "close submenu", "OK", "Cancel",
                            "Close", "Collapse Dialogue"}) {
    EXPECT_EQ(names.count(fixed), 1u) << fixed;
  }
  // Besides the fixed names, every dialog's title and each of its controls' names must be in the
  // set exactly once.
  for (const auto& [title, controls] : dialogs()) {
    EXPECT_EQ(names.count(title), 1u) << title;
    for (const Shortcut& control : controls) {
      EXPECT_EQ(names.count(control.name), 1u) << control.name;
    }
  }
}

TEST(OfficeAppNames, GathersTabsCommandsGroupsAndMenusDepthFirst) {
  const std::vector<Tab> tabs{
      Tab{"H",
          "Home",
          std::nullopt,
          std::nullopt,
          {menu("A", "Align", {command("L", "Left"), menu("M", "More", {command("X", "Deep")})})},
          {command("ZC", "Clipboard")}},
      Tab{"N", "Insert", std::nullopt, std::nullopt, {command("T", "Table")}, {}},
  };
  // Tab titles, command names, the names in each tab's second list (here "Clipboard") and menus
  // with their nested items all end up in one set.
  EXPECT_EQ(names(tabs), (std::set<std::string>{"Home", "Align", "Left", "More", "Deep",
                                                "Clipboard", "Insert", "Table"}));
  const auto word = names(wordTabs());
  // Word's tabs give no Quick Access Toolbar name, which is why Word's map above lacks it.
  EXPECT_EQ(word.count("Customise Quick Access Toolbar"), 0u);
  EXPECT_EQ(word.count("Bold"), 1u);
}

}  // namespace
}  // namespace velmora
