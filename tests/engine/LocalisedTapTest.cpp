// Office in another language, end to end: the user's keys go through the keyboard and the event
// tap to the controller, whose session reads the application's localised names from its bundle
// on the session queue and runs the tables' sequences on the translated window.
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/sim/ExampleBundle.h"
#include "support/TemporaryFolder.h"
#include "support/ThreadedDesk.h"

namespace velmora {
namespace {

using testing::ThreadedDesk;
using Texts = std::vector<std::string>;

// A window in that language, its application's bundle on disk, and a user who prefers it.
struct LocalisedDesk {
  LocalisedDesk(OfficeApp app, const std::string& language, const std::string& preferred)
      : desk(options(app, language, preferred)) {}

  testing::ThreadedDeskOptions options(OfficeApp app, const std::string& language,
                                       const std::string& preferred) {
    testing::ThreadedDeskOptions made;
    made.app = app;
    made.window.localised = desktop::exampleLocalisedNames(app, language);
    made.bundleFolder = desktop::writeExampleBundle(app, folder.path());
    made.preferredLanguages = {preferred, "en-GB"};
    return made;
  }

  testing::TemporaryFolder folder;
  ThreadedDesk desk;
};

struct TapCase {
  const char* name;
  friend void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }
  OfficeApp app;
  std::string language;
  std::string preferred;
  std::string keys;
  Texts received;
};

class LocalisedWindowThroughTheTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(LocalisedWindowThroughTheTap, RunsTheTablesSequence) {
  const TapCase& c = GetParam();
  LocalisedDesk screen(c.app, c.language, c.preferred);
  screen.desk.tapOption();
  screen.desk.type(c.keys);
  screen.desk.settle();

  EXPECT_EQ(screen.desk.office().events(), c.received);
  const Texts& log = screen.desk.log;
  EXPECT_NE(std::find(log.begin(), log.end(), "ran " + std::string(bundleIdentifier(c.app))),
            log.end());
}

INSTANTIATE_TEST_SUITE_P(
    GermanExcelAndDutchWord, LocalisedWindowThroughTheTap,
    ::testing::Values(
        TapCase{"GermanExcelRibbonMenu",
                OfficeApp::excel,
                "de",
                "de-DE",
                "HUS",
                {"AXShowMenu #AutoSumme", "AXPress #Summe"}},
        TapCase{"GermanExcelMenuBar",
                OfficeApp::excel,
                "de",
                "de-AT",
                "ES",
                {"AXPress AXMenuItem 'Inhalte einfügen...'"}},
        TapCase{"DutchWordCommand", OfficeApp::word, "nl", "nl-NL", "H1", {"AXPress #Vet"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The German Paste Special dialog: its title is German, and its "Abbrechen" is Cancel, which is
// left out like the English one; the other controls are lettered as in English.
TEST(LocalisedDialogThroughTheTap, LeavesTheGermanCancelOutAndLettersTheRest) {
  LocalisedDesk german(OfficeApp::excel, "de", "de-DE");
  german.desk.tapOption();
  german.desk.type("ES");
  german.desk.settle();
  ASSERT_NE(german.desk.office().dump().find("'Inhalte einfügen'"), std::string::npos);
  ASSERT_NE(german.desk.office().dump().find("AXButton 'Abbrechen' 770,670,80,24"),
            std::string::npos);

  EXPECT_EQ(german.desk.badgesShown(), "A H F X V W T R C U N G O M D I S B E L D A L");
  const auto frames = german.desk.badgeFrames();
  const auto at = [&frames](double x, double y) {
    return std::any_of(frames.begin(), frames.end(), [x, y](const Rect& frame) {
      return frame.origin.x == x && frame.origin.y == y;
    });
  };
  EXPECT_FALSE(at(770, 670)) << "Abbrechen";
  EXPECT_TRUE(at(420, 670)) << "Paste Link";

  german.desk.office().clearEvents();
  german.desk.type("F");
  german.desk.settle();
  EXPECT_EQ(german.desk.office().events(), Texts{"AXPress #Paste Special dialog (2) Formulas"});
}

}  // namespace
}  // namespace velmora
