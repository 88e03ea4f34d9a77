// Sequences on the example Excel window with one part answering later than the session's 2 s
// time-out. Each such call fails once the time-out has passed, and the sequence goes on as for
// any read that fails: with nothing found where that part stands.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "support/OfficeHarness.h"
#include "support/SlowElement.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::slowDown;
using Texts = std::vector<std::string>;

constexpr auto sessionTimeOut = 2s;

struct SlowCase {
  std::string name;
  std::string slow;           // the id of the element that answers late
  std::string dialogInFront;  // the example's option
  Texts keys;
  Texts endsWith;      // the last of what the session reported
  std::size_t levels;  // the levels left at the end
  bool lettered;       // whether the last of them has hints
  bool isDialog;       // whether it is a dialog's
};

std::ostream& operator<<(std::ostream& out, const SlowCase& c) {
  return out << c.name;
}

class SlowOffice : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowOffice, ACallPastItsTimeOutFailsAndTheSequenceGoesOnWithout) {
  const SlowCase& c = GetParam();
  testing::OfficeHarness office;
  desktop::ExampleOptions options;
  options.dialogInFront = c.dialogInFront;
  nlohmann::json fixture = desktop::exampleOfficeFixture(OfficeApp::excel, options);
  ASSERT_TRUE(slowDown(fixture, c.slow, 2.5)) << c.slow;
  const auto excel = office.load(fixture);
  ASSERT_TRUE(excel);

  office.session().start(excel->process().pid, OfficeApp::excel);
  for (const std::string& key : c.keys) {
    office.session().type(key);
  }

  const Texts& log = office.log().events();
  ASSERT_GE(log.size(), c.endsWith.size());
  EXPECT_EQ(Texts(log.end() - static_cast<std::ptrdiff_t>(c.endsWith.size()), log.end()),
            c.endsWith)
      << ::testing::PrintToString(log);
  const auto& levels = office.session().levels();
  ASSERT_EQ(levels.size(), c.levels);
  if (!levels.empty()) {
    EXPECT_EQ(!levels.back().hints.empty(), c.lettered);
    EXPECT_EQ(levels.back().isDialog, c.isDialog);
  }
  EXPECT_LE(excel->longestWait(), sessionTimeOut) << "a call waited past its time-out";
}

// Each part is read the way the window's reader reads it; a failed read leaves it out.
INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, SlowOffice,
    ::testing::Values(
        // The body never shows within the twenty polls: the tab's level has no letters and the
        // sequence ends without completing.
        SlowCase{"ATabBody", "Home tab body", "", {"H"}, {"show |"}, 2, false, false},
        // The menu window is never found: no letters for it, and the command has run.
        SlowCase{"AMenu", "Borders menu", "", {"H", "B"}, {"complete", "show |"}, 0, false, false},
        // The dialog that the command opens is never seen: the command has run, with no letters.
        SlowCase{"ADialogOpened",
                 "Paste Special dialog",
                 "",
                 {"H", "V", "S"},
                 {"complete", "show |"},
                 0,
                 false,
                 false},
        // The dialog in front is not seen: the ribbon is lettered instead.
        SlowCase{"ADialogInFront", "dialog in front", "Format Cells", {}, {}, 1, true, false}),
    [](const auto& param) { return param.param.name; });

TEST(SlowOfficeDialog, ADialogInFrontAnsweringInTimeIsLettered) {
  testing::OfficeHarness office;
  desktop::ExampleOptions options;
  options.dialogInFront = "Format Cells";
  nlohmann::json fixture = desktop::exampleOfficeFixture(OfficeApp::excel, options);
  ASSERT_TRUE(slowDown(fixture, "dialog in front", 1.5));
  const auto excel = office.load(fixture);
  ASSERT_TRUE(excel);
  office.session().start(excel->process().pid, OfficeApp::excel);
  const auto& levels = office.session().levels();
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_TRUE(levels.front().isDialog) << "a slow answer within the time-out is an answer";
}

}  // namespace
}  // namespace velmora
