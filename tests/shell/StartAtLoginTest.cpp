/*
 * Runs StartAtLogin against XdgLoginItems in a temporary folder, with an executable stub of the
 * test's own. StartAtLogin::setOn writes or removes the autostart entry, and isOn reports on only
 * when the service's status is fully enabled. An entry awaiting approval counts as off, and so
 * does one whose executable has gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/XdgLoginItems.h"
#include "shell/StartAtLogin.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The switch over the desktop's real login-item service: an autostart entry in a configuration
// folder of the test's own, running an executable that exists.
class StartAtLoginTest : public ::testing::Test {
 protected:
  // A one-line shell script is written so that the executable the entry points at exists; removing
  // it later gives a status of notFound.
  StartAtLoginTest() { std::ofstream(executable_) << "#!/bin/sh\n"; }

  testing::TemporaryFolder folder_;
  // Members initialise in declaration order, so folder_ must stay above the two members built from
  // its path.
  fs::path executable_ = folder_.path() / "velmora";
  desktop::XdgLoginItems items_{folder_.path() / "config", "velmora", executable_};
};

TEST_F(StartAtLoginTest, SwitchingOnWritesTheAutostartEntryAndSwitchingOffRemovesIt) {
  EXPECT_FALSE(StartAtLogin::isOn(items_));
  // Switching on writes the entry file inside the test's config folder.
  StartAtLogin::setOn(items_, true);
  EXPECT_TRUE(fs::exists(items_.entry()));
  EXPECT_TRUE(StartAtLogin::isOn(items_));
  // Again: nothing changes, nothing fails.
  StartAtLogin::setOn(items_, true);
  EXPECT_TRUE(StartAtLogin::isOn(items_));
  StartAtLogin::setOn(items_, false);
  EXPECT_FALSE(fs::exists(items_.entry()));
  EXPECT_FALSE(StartAtLogin::isOn(items_));
  // Switching off twice leaves it off without failing.
  StartAtLogin::setOn(items_, false);
  EXPECT_FALSE(StartAtLogin::isOn(items_));
}

TEST_F(StartAtLoginTest, AnItemWaitingForApprovalIsOff) {
  // Approval is required, so the entry is written but status reports requiresApproval.
  items_.setRequiresApproval(true);
  StartAtLogin::setOn(items_, true);
  EXPECT_TRUE(fs::exists(items_.entry()));
  EXPECT_EQ(items_.status(), LoginItemStatus::requiresApproval);
  EXPECT_FALSE(StartAtLogin::isOn(items_));
}

TEST_F(StartAtLoginTest, AnItemWhoseApplicationIsGoneIsOff) {
  StartAtLogin::setOn(items_, true);
  // With the executable removed, the existing entry reports notFound and the switch reads off.
  fs::remove(executable_);
  EXPECT_EQ(items_.status(), LoginItemStatus::notFound);
  EXPECT_FALSE(StartAtLogin::isOn(items_));
}

}  // namespace
}  // namespace velmora
