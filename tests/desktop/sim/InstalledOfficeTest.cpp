/*
 * Checks that an InstalledOffice object puts the applications into a folder of its own and
 * registers them with the simulated workspace, so the Feedback reader finds their versions, and
 * that the folder is removed when the object goes out of scope.
 */
#include "desktop/sim/InstalledOffice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/PlistBundleLoader.h"
#include "desktop/sim/ManualRunLoop.h"
#include "reporting/Feedback.h"

namespace velmora::desktop {
namespace {

using ::testing::ElementsAre;

TEST(InstalledOffice, TheFeedbackVersionsFindEachApplicationThroughTheWorkspace) {
  ManualRunLoop mainLoop;
  SimulatedWorkspace workspace(mainLoop);
  std::filesystem::path folder;
  {
    InstalledOffice office(workspace, "16.86");
    folder = office.folder();
    ASSERT_FALSE(folder.empty());
    // Excel's Info.plist is XML, the others' binary: both are read.
    EXPECT_THAT(Feedback::officeVersions(workspace, PlistBundleLoader()),
                ElementsAre("Excel 16.86", "Word 16.86", "PowerPoint 16.86"));
    EXPECT_EQ(workspace.urlForApplication("com.microsoft.Word"),
              (folder / "Microsoft Word.app").string());
  }
  // The object's scope has ended here, so the folder it made must no longer exist.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace velmora::desktop
