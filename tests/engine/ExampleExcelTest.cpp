#include <gtest/gtest.h>

#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using testing::OfficeHarness;

bool contains(const std::vector<std::string>& events, const std::string& wanted) {
  return std::find(events.begin(), events.end(), wanted) != events.end();
}

TEST(ExampleExcel, HomeAutoSumSumPressesSum) {
  OfficeHarness office;
  auto excel = office.example(OfficeApp::excel);
  ASSERT_TRUE(excel);
  office.session().start(excel->process().pid, OfficeApp::excel);
  const auto first = office.log().take();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first.front().find(" H@"), std::string::npos) << first.front();
  EXPECT_NE(first.front().find(" F@"), std::string::npos) << "File menu-bar badge";
  EXPECT_NE(first.front().find(" 1@"), std::string::npos) << "quick-access digit";

  office.type("HUS");

  const auto events = office.log().events();
  EXPECT_TRUE(contains(events, "complete")) << ::testing::PrintToString(events);
  EXPECT_EQ(excel->events(),
            (std::vector<std::string>{"AXShowMenu #Auto-sum", "AXPress #Sum"}))
      << "Home is selected already, so it is not pressed again";
}

}  // namespace
}  // namespace velmora
