/*
 * Tests the simulated applications that stand in for real ones. Their accessibility tree is loaded
 * from a JSON file, a JSON value or an indented text form, and answered attribute by attribute.
 * The cases check the application's windows, menu bar and focus, each element's parent chain,
 * typed answers and errors, and that the dump matches the text it was read from. They also check
 * refusals with reasons for malformed or over-deep input, delays added up per role on a manual
 * clock, and cycles built on purpose.
 */
#include "desktop/sim/ApplicationFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/sim/ManualClock.h"
#include "engine/Accessibility.h"
#include "support/SimulatedOffice.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using velmora::testing::simulatedOffice;
using velmora::testing::simulatedOfficeFile;

// Reads straight from the element's node, so the test sees the raw result, an error included,
// rather than a value converted to one type.
AccessibilityResult<AttributeValue> read(const Element& element, std::string_view attribute) {
  return element.node().copyAttribute(attribute);
}

class ExcelHomeFixture : public ::testing::Test {
 protected:
  // Declared before excel so that it is constructed first and can be handed to the loader.
  ManualClock clock;
  std::shared_ptr<SimulatedApplication> excel =
      simulatedOfficeFile("office/excel-home.json", clock);
};

TEST_F(ExcelHomeFixture, GivesTheApplicationItsWindowsMenuBarAndFocus) {
  ASSERT_TRUE(excel);
  EXPECT_EQ(excel->process(), (RunningApplication{501, "com.microsoft.Excel", "Microsoft Excel"}));
  const Element app = excel->applicationElement();
  EXPECT_EQ(attribute<std::string>(app, "AXRole"), "AXApplication");
  EXPECT_EQ(attribute<std::string>(app, "AXTitle"), "Microsoft Excel");
  EXPECT_EQ(attribute<Element>(app, "AXMainWindow"), excel->element("book"));
  EXPECT_EQ(attribute<std::vector<Element>>(app, "AXWindows"),
            std::vector<Element>{excel->element("book")});
  EXPECT_EQ(attribute<Element>(app, "AXMenuBar"), excel->element("menuBar"));
  EXPECT_EQ(attribute<Element>(app, "AXFocusedUIElement"), excel->element("grid"));
  EXPECT_EQ(children(app),
            (std::vector<Element>{excel->element("book"), excel->element("menuBar")}));
  // ancestors follows AXParent, and the application has none, so the chain is empty.
  EXPECT_EQ(ancestors(app), std::vector<Element>{}) << "the application has no AXParent";
}

TEST_F(ExcelHomeFixture, GivesEveryChildItsParent) {
  ASSERT_TRUE(excel);
  // The chain runs from the nearest parent up to the application; the first entry is homeBody's
  // second child, which has no id of its own.
  EXPECT_EQ(ancestors(excel->element("bold")),
            (std::vector<Element>{children(excel->element("homeBody"))[1],
                                  excel->element("homeBody"), excel->element("ribbon"),
                                  excel->element("book"), excel->applicationElement()}));
}

struct AttributeCase {
  std::string id;
  std::string attribute;
  // Either a typed value or an error, so one list covers both answers and refusals.
  AccessibilityResult<AttributeValue> expected;
};

TEST_F(ExcelHomeFixture, AnswersEachAttributeWithItsType) {
  ASSERT_TRUE(excel);
  // An attribute the element lacks gives attributeUnsupported, while an element that is not on
  // screen gives failure for any attribute, even its role.
  const std::vector<AttributeCase> cases{
      {"bold", "AXValue", AttributeValue{std::int64_t{0}}},
      {"fontName", "AXValue", AttributeValue{std::string("Calibri")}},
      {"bold", "AXDescription", AttributeValue{std::string("Bold")}},
      {"bold", "AXTitle", AccessibilityError::attributeUnsupported},
      {"book", "AXSubrole", AttributeValue{std::string("AXStandardWindow")}},
      {"redo", "AXEnabled", AttributeValue{false}},
      {"undo", "AXEnabled", AttributeValue{true}},
      {"book", "AXFrame", AttributeValue{Rect{0, 25, 1440, 875}}},
      {"grid", "AXFocused", AttributeValue{true}},
      {"bold", "AXFocused", AttributeValue{false}},
      {"bold", "AXSize", AccessibilityError::attributeUnsupported},
      {"menuBar", "AXValue", AccessibilityError::attributeUnsupported},
      // Off screen until the Paste button opens it: like a destroyed element on a Mac.
      {"pasteMenu", "AXRole", AccessibilityError::failure},
  };
  for (const AttributeCase& c : cases) {
    EXPECT_EQ(read(excel->element(c.id), c.attribute), c.expected) << c.id << " " << c.attribute;
  }
}

TEST(ApplicationFixture, TakesTheProcessFromTheTextForm) {
  ManualClock clock;
  // The first line of the text form is the application itself, giving its title, pid and bundle
  // identifier.
  auto word = simulatedOffice(
      "AXApplication 'Microsoft Word' pid=7 bundle=com.microsoft.Word\nAXWindow 'Doc1' main\n",
      clock);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->process(), (RunningApplication{7, "com.microsoft.Word", "Microsoft Word"}));
  EXPECT_EQ(attribute<std::string>(word->applicationElement(), "AXTitle"), "Microsoft Word");
}

// The text form and the dump are one notation: what a test writes is what a failure shows.
TEST(ApplicationFixture, DumpsWhatTheTextFormDescribes) {
  ManualClock clock;
  // Children are indented by two spaces per level, "@ribbon" lists an element already defined as a
  // child, and quoted strings keep the escapes \n and \' as written.
  const std::string text =
      "AXApplication 'Microsoft Excel' pid=100 bundle=com.microsoft.Excel\n"
      "AXWindow /AXStandardWindow 'Book1' 0,0,800,600.5 #book main\n"
      "  AXTabGroup #ribbon\n"
      "    AXRadioButton 'Home' value=1 #home selects=homeBody\n"
      "    AXScrollArea #homeBody\n"
      "      AXButton desc='Bold\\nface' 10,20,30,40 #bold disabled unfocusable\n"
      "      AXMenuButton 'It\\'s' fails=AXShowMenu opens=menu\n"
      "      AXComboBox value='Calibri' focused\n"
      "      AXButton 'Slow' {\"pressTakes\":1.5}\n"
      "      - 'no role' closes keepsMenusOpen parent=book\n"
      "      AXGroup #loop\n"
      "        @ribbon\n"
      "AXMenuBar\n";
  // The off-screen menu is added only to the input: the dump reproduces the rest exactly and
  // leaves that line out.
  auto app = simulatedOffice(text + "AXMenu #menu offscreen\n", clock);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->dump(), text);
  // A dump from an element starts its indent at that element, and the @ribbon reference is printed
  // rather than followed, so the cycle back to the ribbon ends there.
  EXPECT_EQ(app->dump(app->element("loop")), "AXGroup #loop\n  @ribbon\n");
}

struct MalformedCase {
  std::string text;
  std::string error;
};

TEST(ApplicationFixture, RefusesMalformedFixturesSayingWhy) {
  // Each error is matched as a substring, so a case states only the part that names the cause;
  // errors found while reading a line name that line.
  const std::vector<MalformedCase> cases{
      {"AXButton #x\nAXButton #x", "the id \"x\" is used twice"},
      {"AXButton opens=nothing", "no element has the id \"nothing\""},
      {"AXWindow main\n  AXButton opens=m\n  AXMenu #m", "which is not off screen"},
      {"AXRadioButton selects=b\nAXGroup #b offscreen", "which is not an AXScrollArea"},
      {"AXButton focused\nAXButton focused", "a second focused element"},
      {"AXButton main", "the main window must be an AXWindow"},
      {"AXButton\nAXButton 'x' frobnicate", "line 2: unknown word 'frobnicate'"},
      {"AXButton 'unterminated", "line 1: unterminated quote"},
      {"AXWindow\n\tAXButton", "line 2: indent with spaces"},
      {"AXWindow\n  AXButton offscreen", "offscreen and open belong to top-level lines"},
      {"AXButton {\"titel\": \"Bold\"}", "unknown key \"titel\""},
      {"AXButton {\"frame\": [1, 2, 3]}", "a frame is [x, y, width, height]"},
      {"AXButton {\"value\": 1.5}", "a value is a string or a whole number"},
      {"AXButton {\"opens\": {\"element\": \"m\", \"on\": [\"AXCancel\"]}}\nAXMenu #m offscreen",
       "\"AXCancel\" opens nothing"},
      {"AXMenu #m open", "\"m\" has no opener on screen"},
      {"AXGroup #g\n  @missing", "no element has the id \"missing\""},
      {"AXButton {\"pressTakes\": 1e300}", "pressTakes: not a number of seconds from 0 to 86400"},
      {"AXButton {\"pressTakes\": -1}", "pressTakes: not a number of seconds"},
      {"AXButton 1,2,3,nan", "line 1: unknown word '1,2,3,nan'"},
      {"AXWindow {\"role\": [110, 24]}", "role"},
      {"AXApplication {\"title\": [1]}", "line 1: "},
  };
  ManualClock clock;
  for (const MalformedCase& c : cases) {
    const LoadedApplication loaded = ApplicationFixture::fromText(c.text, clock);
    // A refused fixture gives no application, only an error.
    EXPECT_FALSE(loaded.application) << c.text;
    EXPECT_THAT(loaded.error, HasSubstr(c.error)) << c.text;
  }
}

// The application's delays add up with its roles' and its elements' own.
TEST(ApplicationFixture, TakesTheApplicationsAndEachRolesCallDelay) {
  ManualClock clock;
  // Delays are given in seconds and add up: plain waits 0.1 + 0.2 = 300 ms, slow waits 0.1 + 0.2 +
  // 0.4 = 700 ms, and the group, whose role has no entry, waits only the application's 100 ms.
  const LoadedApplication loaded = ApplicationFixture::fromJson(
      nlohmann::json::parse(R"({"callDelay": 0.1, "callDelayByRole": {"AXButton": 0.2},
        "children": [{"role": "AXWindow", "children": [
          {"id": "plain", "role": "AXButton"},
          {"id": "slow", "role": "AXButton", "callDelay": 0.4},
          {"id": "group", "role": "AXGroup"}]}]})"),
      clock);
  ASSERT_TRUE(loaded.application) << loaded.error;
  for (const auto& [id, waited] :
       {std::pair{"plain", 300ms}, std::pair{"slow", 700ms}, std::pair{"group", 100ms}}) {
    // Clearing first makes the single read below the only recorded sleep.
    clock.clearSleeps();
    (void)role(loaded.application->element(id));
    EXPECT_THAT(clock.sleeps(), ElementsAre(waited)) << id;
  }

  const std::vector<std::pair<std::string, std::string>> malformed{
      {R"({"callDelay": -1})", "callDelay: not a number of seconds"},
      {R"({"callDelayByRole": [1]})", "callDelayByRole: not an object"},
      {R"({"callDelayByRole": {"AXButton": "slow"}})", "callDelayByRole.AXButton: not a number"},
  };
  for (const auto& [fixture, error] : malformed) {
    const LoadedApplication refused =
        ApplicationFixture::fromJson(nlohmann::json::parse(fixture), clock);
    EXPECT_FALSE(refused.application) << fixture;
    EXPECT_THAT(refused.error, HasSubstr(error)) << fixture;
  }
}

TEST(ApplicationFixture, RefusesTreesNestedTooDeepInEitherForm) {
  ManualClock clock;
  std::string json = R"({"children": [)";
  // 10,000 levels of JSON are far past the limit of 200, and the reader must refuse them with an
  // error rather than build them.
  for (int level = 0; level < 10'000; ++level) {
    json += R"({"role": "AXGroup", "children": [)";
  }
  for (int level = 0; level < 10'000; ++level) {
    json += "]}";
  }
  json += "]}";
  const LoadedApplication fromJson =
      ApplicationFixture::fromJson(nlohmann::json::parse(json), clock);
  EXPECT_FALSE(fromJson.application);
  EXPECT_THAT(fromJson.error, HasSubstr("nested more than 200 deep"));

  std::string text;
  for (int level = 0; level < 300; ++level) {
    text += std::string(static_cast<std::size_t>(level), ' ') + "AXGroup\n";
  }
  const LoadedApplication fromText = ApplicationFixture::fromText(text, clock);
  EXPECT_FALSE(fromText.application);
  EXPECT_THAT(fromText.error, HasSubstr("line 201: elements nested more than 200 deep"));
}

TEST(ApplicationFixture, NamesTheFileThatCannotBeRead) {
  ManualClock clock;
  // The error names the path that could not be read.
  const LoadedApplication loaded = ApplicationFixture::fromFile("no-such-fixture.json", clock);
  EXPECT_FALSE(loaded.application);
  EXPECT_THAT(loaded.error, HasSubstr("no-such-fixture.json"));
}

// Malformed trees must be expressible, so that the engine's walks can be tried on them.
TEST(ApplicationFixture, MakesCyclesThroughReferencesAndReportedParents) {
  ManualClock clock;
  // "@top" puts the window inside its own descendant, and "parent=" makes a and b each report the
  // other as parent.
  auto app = simulatedOffice(
      "AXWindow #top main\n"
      "  AXGroup #inner\n"
      "    @top\n"
      "AXGroup #a parent=b\n"
      "AXGroup #b parent=a\n",
      clock);
  ASSERT_TRUE(app);
  EXPECT_EQ(children(app->element("inner")), std::vector<Element>{app->element("top")});
  // Listing top under inner changes inner's children but not top's AXParent.
  EXPECT_EQ(attribute<Element>(app->element("top"), "AXParent"), app->applicationElement())
      << "a reference leaves the element's own parent alone";
  EXPECT_EQ(attribute<Element>(app->element("a"), "AXParent"), app->element("b"));
  EXPECT_EQ(attribute<Element>(app->element("b"), "AXParent"), app->element("a"));
}

}  // namespace
}  // namespace velmora::desktop
