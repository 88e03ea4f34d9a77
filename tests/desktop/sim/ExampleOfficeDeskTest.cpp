/*
 * Checks that the example desktops the program builds directly match, element by element, what the
 * fixture reader builds from their JSON form. It also checks that a desktop made on first use is
 * built once and equals the direct one. ElementRecord flattens each simulated element into a value
 * with defaulted equality, and firstDifference walks two trees depth first, stopping at the first
 * record that differs and giving its path. Each test runs once per example case.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleBundle.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/TreeText.h"

namespace velmora::desktop {
namespace {

// Everything a fixture gives an element, as one comparable record; tree links as ids or labels.
struct ElementRecord {
  std::string id;
  std::optional<std::string> role, subrole, title, description;
  std::optional<SimulatedValue> value;
  bool enabled, focusable, closes, keepsMenusOpen, onScreen;
  std::optional<Rect> frame;
  std::vector<std::string> fails;
  // opens, flattened as element id, triggering actions, delay count, focus and modal flag, in that
  // order.
  std::optional<std::tuple<std::string, std::vector<std::string>, std::int64_t, std::string, bool>>
      opens;
  std::optional<std::pair<std::string, std::int64_t>> selects;
  // Durations are kept as tick counts so that the record compares plain integers.
  std::int64_t pressTakes, callDelay;
  // Only the number of children; the children themselves are compared by the walk.
  std::size_t children;
  // The reported parent as its label, empty when there is none, so no pointer is compared.
  std::string reportedParent;

  bool operator==(const ElementRecord&) const = default;
};

// opens and selects are filled in afterwards, since each is present only when the element has one.
ElementRecord recordOf(const SimulatedElement& element) {
  ElementRecord record{element.id,
                       element.role,
                       element.subrole,
                       element.title,
                       element.description,
                       element.value,
                       element.enabled,
                       element.focusable,
                       element.closes,
                       element.keepsMenusOpen,
                       element.onScreen,
                       element.frame,
                       element.fails,
                       std::nullopt,
                       std::nullopt,
                       element.pressTakes.count(),
                       element.callDelay.count(),
                       element.children.size(),
                       element.reportedParent ? elementLabel(*element.reportedParent) : ""};
  if (const auto& opens = element.opens) {
    record.opens = {opens->element, opens->on, opens->delay.count(), opens->focus, opens->modal};
  }
  if (const auto& selects = element.selects) {
    record.selects = {selects->body, selects->delay.count()};
  }
  return record;
}

// A short summary for the failure message; the path in the message locates the element, and the
// full records decide equality.
std::string describe(const ElementRecord& record) {
  nlohmann::json out{{"id", record.id},
                     {"role", record.role.value_or("-")},
                     {"title", record.title.value_or("-")},
                     {"description", record.description.value_or("-")},
                     {"children", record.children}};
  return out.dump();
}

// Walks two trees side by side and says where they first differ; empty when they are equal.
std::string firstDifference(const SimulatedElement& left, const SimulatedElement& right,
                            const std::string& where, std::size_t& compared) {
  // Counts every element reached, so the tests can tell that the walk covered the tree.
  ++compared;
  const ElementRecord a = recordOf(left);
  const ElementRecord b = recordOf(right);
  // Equal records include equal child counts, so the loop below may index right.children with
  // left's indices.
  if (!(a == b)) {
    return where + ": " + describe(a) + " against " + describe(b);
  }
  for (std::size_t i = 0; i < left.children.size(); ++i) {
    const std::string difference = firstDifference(*left.children[i], *right.children[i],
                                                   where + "/" + std::to_string(i), compared);
    if (!difference.empty()) {
      return difference;
    }
  }
  return {};
}

std::string firstDifference(const SimulatedTree& left, const SimulatedTree& right,
                            std::size_t& compared) {
  // A different element count is reported without any walk.
  if (left.size() != right.size()) {
    return "sizes " + std::to_string(left.size()) + " and " + std::to_string(right.size());
  }
  auto label = [](const SimulatedElement* element) {
    return element ? elementLabel(*element) : std::string("(none)");
  };
  // Focus and main window are compared by label, since the two trees hold different element
  // objects.
  if (label(left.focus()) != label(right.focus()) ||
      label(left.mainWindow()) != label(right.mainWindow())) {
    return "focus or main window";
  }
  std::string difference =
      firstDifference(left.application(), right.application(), "application", compared);
  if (!difference.empty()) {
    return difference;
  }
  // Off-screen roots are not reached from the application, so they are walked separately and in
  // order.
  if (left.offscreenRoots().size() != right.offscreenRoots().size()) {
    return "off-screen roots";
  }
  for (std::size_t i = 0; i < left.offscreenRoots().size(); ++i) {
    difference = firstDifference(*left.offscreenRoots()[i], *right.offscreenRoots()[i],
                                 "offscreen/" + std::to_string(i), compared);
    if (!difference.empty()) {
      return difference;
    }
  }
  return {};
}

struct ExampleCase {
  std::string name;
  OfficeApp app;
  ExampleOptions options;
};

// Lets googletest print a case by its name rather than by its bytes.
void PrintTo(const ExampleCase& example, std::ostream* out) {
  *out << example.name;
}

ExampleOptions american() {
  ExampleOptions options;
  options.american = true;
  return options;
}

ExampleOptions german() {
  ExampleOptions options;
  options.localised = exampleLocalisedNames(OfficeApp::excel, "de");
  return options;
}

ExampleOptions withDialogInFront() {
  ExampleOptions options;
  options.dialogInFront = "Go to";
  options.modalDialogs = false;
  options.menusOpenAfter = 0;
  options.commandsTake = 0;
  return options;
}

// The example desktops the program offers, and one with a dialog open from the start.
const std::vector<ExampleCase> examples{
    {"ExcelBritish", OfficeApp::excel, {}},
    {"ExcelAmerican", OfficeApp::excel, american()},
    {"ExcelGerman", OfficeApp::excel, german()},
    {"Word", OfficeApp::word, american()},
    {"PowerPoint", OfficeApp::powerPoint, american()},
    {"ExcelWithADialogInFront", OfficeApp::excel, withDialogInFront()},
};

class ExampleOfficeDesk : public ::testing::TestWithParam<ExampleCase> {};

// The program builds its example windows directly; tests and fixtures that want them as JSON go
// through the fixture reader. Both must give the same application, element by element.
TEST_P(ExampleOfficeDesk, BuildsTheSameApplicationAsItsJsonThroughTheFixtureReader) {
  const ExampleCase& example = GetParam();
  ManualClock clock;
  const LoadedApplication direct =
      ApplicationFixture::fromDesk(exampleOfficeDesk(example.app, example.options), clock);
  const LoadedApplication read =
      ApplicationFixture::fromJson(exampleOfficeFixture(example.app, example.options), clock);
  ASSERT_TRUE(direct.application) << direct.error;
  ASSERT_TRUE(read.application) << read.error;
  EXPECT_EQ(direct.application->process(), read.application->process());
  std::size_t compared = 0;
  // inspect hands each tree to a callback, so the two calls nest to hold both trees at once.
  direct.application->inspect([&](const SimulatedTree& left) {
    read.application->inspect([&](const SimulatedTree& right) {
      EXPECT_EQ(firstDifference(left, right, compared), "");
      // More than 100 elements, and more than 100 visits below, keep two empty or trivial trees
      // from passing as equal.
      EXPECT_GT(left.size(), 100U);
    });
  });
  EXPECT_GT(compared, 100U);
}

// The program makes its example window when Velmora first reads it: the process is known at once,
// the window is made once, and it is the window made directly.
TEST_P(ExampleOfficeDesk, AWindowMadeAtItsFirstUseIsMadeOnceAndIsTheSame) {
  const ExampleCase& example = GetParam();
  ManualClock clock;
  int made = 0;
  const LoadedApplication later = ApplicationFixture::fromDeskWhenUsed(
      exampleOfficeProcess(example.app),
      [&] {
        ++made;
        return exampleOfficeDesk(example.app, example.options);
      },
      clock);
  const LoadedApplication direct =
      ApplicationFixture::fromDesk(exampleOfficeDesk(example.app, example.options), clock);
  ASSERT_TRUE(later.application) << later.error;
  ASSERT_TRUE(direct.application) << direct.error;
  EXPECT_EQ(later.application->process(), direct.application->process());
  // Reading the process has not built the desktop.
  EXPECT_EQ(made, 0);

  // The first dump builds the desktop, exactly once.
  EXPECT_EQ(later.application->dump(), direct.application->dump());
  EXPECT_EQ(made, 1);
  std::size_t compared = 0;
  later.application->inspect([&](const SimulatedTree& left) {
    direct.application->inspect(
        [&](const SimulatedTree& right) { EXPECT_EQ(firstDifference(left, right, compared), ""); });
  });
  EXPECT_GT(compared, 100U);
  (void)later.application->applicationElement();
  // A later use builds nothing more.
  EXPECT_EQ(made, 1);
}

// Each instance is named after its case's name, which must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleOfficeDesk, ::testing::ValuesIn(examples),
                         [](const auto& each) { return each.param.name; });

}  // namespace
}  // namespace velmora::desktop
