/*
 * Installs the simulated Office applications twice into one temporary folder, then checks that the
 * Feedback version reader finds each application through the simulated workspace and reads both
 * the XML and the binary Info.plist forms.
 */
#include "desktop/sim/InstallOffice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/PlistBundleLoader.h"
#include "desktop/sim/ManualRunLoop.h"
#include "reporting/Feedback.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

using ::testing::ElementsAre;

TEST(InstallOffice, TheFeedbackVersionsFindEachApplicationThroughTheWorkspace) {
  ManualRunLoop mainLoop;
  SimulatedWorkspace workspace(mainLoop);
  testing::TemporaryFolder applications;
  installOffice(workspace, applications.path(), "16.85");
  installOffice(workspace, applications.path(), "16.86");  // a later run replaces the files
  // Excel's Info.plist is XML, the others' binary: both are read.
  EXPECT_THAT(Feedback::officeVersions(workspace, PlistBundleLoader()),
              ElementsAre("Excel 16.86", "Word 16.86", "PowerPoint 16.86"));
  // The workspace maps the Word bundle id to the bundle's path inside the folder, which is the
  // route the version reader takes.
  EXPECT_EQ(workspace.urlForApplication("com.microsoft.Word"),
            (applications.path() / "Microsoft Word.app").string());
  // Exactly one entry under Contents shows that the second install left no other file beside the
  // Info.plist.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(applications.path() /
                                                              "Microsoft Word.app/Contents"),
                          {}),
            1);  // the Info.plist alone
}

}  // namespace
}  // namespace velmora::desktop
