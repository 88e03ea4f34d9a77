// Sequences on example windows in other languages, whose names the session reads from the
// application's bundle as on a Mac.
#include <gtest/gtest.h>

#include "desktop/sim/ExampleBundle.h"
#include "engine/ExcelNames.h"
#include "support/OfficeHarness.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using Texts = std::vector<std::string>;

// One localised window run. name is printed through PrintTo, so gtest shows it instead of raw
// bytes.
struct LocalisedCase {
  const char* name;
  friend void PrintTo(const LocalisedCase& c, std::ostream* out) { *out << c.name; }
  OfficeApp app;
  std::string language;
  // Preferred languages in order; they are set before launch and decide which of the bundle's
  // localisations the session reads.
  std::vector<std::string> preferred;
  // Each entry is typed as one separate step of the sequence.
  Texts keys;
  // The accessibility actions the window records, in order.
  Texts received;
};

class LocalisedWindow : public ::testing::TestWithParam<LocalisedCase> {};

TEST_P(LocalisedWindow, RunsTheTablesSequences) {
  const LocalisedCase& c = GetParam();
  testing::TemporaryFolder folder;
  testing::OfficeHarness office;
  desktop::ExampleOptions options;
  // The example window's element names are in the case's language, taken from the example
  // localisation.
  options.localised = desktop::exampleLocalisedNames(c.app, c.language);
  auto window = office.example(c.app, options);
  ASSERT_TRUE(window);
  office.localizations().setPreferredLanguages(c.preferred);
  // The bundle is written into the temporary folder, and the window is launched from it, so the
  // session can read the localised names from that bundle.
  office.launchWithBundle(*window, desktop::writeExampleBundle(c.app, folder.path()));

  office.session().start(window->process().pid, c.app);
  // The British Excel names must still be non-empty after starting on a localised window.
  EXPECT_FALSE(ExcelNames::british().empty());
  for (const std::string& key : c.keys) {
    office.session().type(key);
  }
  // On failure, the harness log is printed next to the mismatch.
  EXPECT_EQ(window->events(), c.received) << ::testing::PrintToString(office.log().events());
}

// Localised commands are pressed by their translated names (Summe, Fett, Vet). The tab cases,
// including one that prefers ja-JP over the German window, expect the English tab names "Formulas
// tab" and "Insert tab".
INSTANTIATE_TEST_SUITE_P(
    GermanExcelAndDutchWord, LocalisedWindow,
    ::testing::Values(
        LocalisedCase{"GermanExcelRibbonMenu",
                      OfficeApp::excel,
                      "de",
                      {"de-DE"},
                      {"H", "U", "S"},
                      {"AXShowMenu #AutoSumme", "AXPress #Summe"}},
        LocalisedCase{
            "GermanExcelCommand", OfficeApp::excel, "de", {"de-DE"}, {"H", "1"}, {"AXPress #Fett"}},
        LocalisedCase{"GermanExcelAnotherTab",
                      OfficeApp::excel,
                      "de",
                      {"ja-JP"},
                      {"M"},
                      {"AXPress #Formulas tab"}},
        LocalisedCase{
            "DutchWordCommand", OfficeApp::word, "nl", {"nl-NL"}, {"H", "1"}, {"AXPress #Vet"}},
        LocalisedCase{
            "DutchWordTab", OfficeApp::word, "nl", {"nl-BE"}, {"N"}, {"AXPress #Insert tab"}}));

}  // namespace
}  // namespace velmora
