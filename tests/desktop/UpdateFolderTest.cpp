/*
 * Tests the hidden update folders that staging makes beside an installed app bundle, found here by
 * the prefix ".Velmora.app.update-". The fixture writes a bundle for build 100 into a temporary
 * folder, and updateFolders counts the folders with that prefix. One test kills a forked staging
 * child midway and checks that removeStaleUpdateFolders clears what it left. Others check the
 * refusal text when the folder cannot be written or made, and that a folder held by a running
 * process, including this one, survives removal until its owner ends.
 */
#include "desktop/UpdateFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/UpdateStaging.h"
#include "support/AnotherUser.h"
#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string identifier = "com.velmora.Velmora";

class UpdateFolderTest : public ::testing::Test {
 protected:
  // Every test starts from an installed bundle for build 100, version 1.0, which the signed
  // requests below offer to replace with 120.
  UpdateFolderTest() {
    testing::writeEntries(testing::bundleEntries(identifier, "100", "1.0"), folder_.path());
  }
  // The installed bundle's path; update folders are made beside it, in the same temporary folder.
  fs::path installed() const { return folder_.path() / "Velmora.app"; }

  std::vector<fs::path> updateFolders() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      // Only the direct children of the temporary folder are scanned, so this finds update folders
      // beside the bundle but not inside it.
      if (entry.path().filename().string().starts_with(".Velmora.app.update-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Waits in real time until the condition holds, at most ten seconds.
  static bool waitUntil(const std::function<bool()>& done) {
    // steady_clock is used so that a change to the wall clock cannot shorten or stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      // A short sleep keeps the poll fine enough to catch the large file before the unpack
      // finishes.
      std::this_thread::sleep_for(100us);
    }
    return true;
  }

  // The request to unpack an archive of the entries that announces version 120, signed.
  StagingRequest signedRequest(const std::vector<testing::ArchiveEntry>& entries) const {
    StagingRequest request;
    request.installed = installed();
    request.archive = testing::makeArchive(entries, false, true);
    request.publicKey = key_.publicKey();
    request.signature = key_.sign(request.archive);
    request.identifier = identifier;
    // The running version matches the bundle the fixture installed.
    request.runningVersion = "100";
    request.announcedVersion = "120";
    return request;
  }

  testing::TemporaryFolder folder_;
  testing::SigningKey key_;
};

TEST_F(UpdateFolderTest, AStopInTheMiddleOfAnUnpackLeavesAFolderThatTheNextLaunchRemoves) {
  auto entries = testing::bundleEntries(identifier, "120", "1.2");
  // An 8 MiB file (8 << 20 = 8,388,608 bytes) placed early in the archive makes the unpack last
  // long enough for the parent to see it under way.
  entries.insert(entries.begin() + 2, {"Velmora.app/Contents/large.bin", std::string(8 << 20, 'v'),
                                       testing::ArchiveEntry::Kind::file, "", 0644});
  const StagingRequest request = signedRequest(entries);
  // Staging runs in a child so that it can be killed with SIGKILL, which runs no destructors or
  // cleanup and leaves the folder as a crash would.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    stageUpdate(request);
    ::_exit(0);
  }
  // Midway means the update folder exists and the large file has already appeared inside it.
  const bool midway = waitUntil([&] {
    const auto folders = updateFolders();
    return !folders.empty() && fs::exists(folders[0] / "Velmora.app/Contents/large.bin");
  });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(midway) << "the unpack was not seen under way";
  // Exactly one folder shows that the killed child did not clean up after itself.
  ASSERT_EQ(updateFolders().size(), 1u) << "the stopped unpack left its folder";

  // The dead child no longer holds its folder, so the folder counts as stale and is removed, while
  // the installed bundle beside it is left alone.
  removeStaleUpdateFolders(installed());
  EXPECT_EQ(updateFolders(), std::vector<fs::path>{});
  EXPECT_TRUE(fs::exists(installed() / "Contents/MacOS/velmora"));
}

TEST_F(UpdateFolderTest, AnUnpackBesideABundleInAFolderItsUserMayNotWriteSaysSo) {
  const StagingRequest request = signedRequest(testing::bundleEntries(identifier, "120", "1.2"));
  // The folder is made unwritable and the request is staged as another user, so that the write
  // check fails for the user doing the staging.
  testing::FolderNotWritable readOnly({folder_.path()});
  testing::AsAnotherUser user;
  // The refusal names the folder and ends with "It was not installed."
  EXPECT_EQ(stageUpdate(request).refusal,
            "Velmora cannot write to the folder that holds it (" + folder_.path().string() +
                "), so it cannot put an update in place. Ask the owner of that folder to update "
                "it, or move Velmora to a folder you can write. It was not installed.");
  // A refused stage leaves no update folder behind.
  EXPECT_EQ(updateFolders(), std::vector<fs::path>{});
}

// Errors of the making of an update folder that a test cannot bring about, and what the user is
// told of each: a folder or disk that cannot be written is not a full one.
TEST(UpdateFolderRefusalTest, NamesTheCauseOfTheError) {
  // Permission and read-only errors share one message; the suffix passed in is appended after the
  // fixed text.
  const std::string cannotWrite =
      "Velmora cannot write to the folder that holds it (/Applications), so it cannot put an "
      "update in place. Ask the owner of that folder to update it, or move Velmora to a folder you "
      "can write. Nothing was downloaded.";
  const std::string noRoom =
      "There is no room beside Velmora to unpack the update. Nothing was "
      "downloaded.";
  // Each errno is wrapped in the system category, as a failed system call would report it.
  const std::vector<std::pair<int, std::string>> cases{
      {EACCES, cannotWrite},
      {EPERM, cannotWrite},
      {EROFS, cannotWrite},
      {ENOSPC, noRoom},
      {EDQUOT, noRoom},
      {ENOENT,
       "Velmora could not make a folder beside itself to unpack the update (No such file or "
       "directory). Nothing was downloaded."},
  };
  // ENOENT falls into neither group, so its message carries the system's description of the error
  // in parentheses.
  for (const auto& [error, told] : cases) {
    EXPECT_EQ(refusalOfUpdateFolder("/Applications/Velmora.app",
                                    std::error_code(error, std::system_category()),
                                    " Nothing was downloaded."),
              told);
  }
}

TEST_F(UpdateFolderTest, AFolderThatAnotherRunningCopyHoldsStaysUntilThatCopyEnds) {
  // ready carries one byte from child to parent saying whether the folder was made; hold keeps the
  // child blocked on a read until it is killed.
  int ready[2];
  int hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::error_code error;
    auto folder = UpdateFolder::makeBeside(installed(), error);
    char byte = folder ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(hold[0], &byte, 1);  // until the test lets go or kills this copy
    ::_exit(0);
  }
  char made = 0;
  // This read blocks until the child has made its folder, so the checks below never race it.
  ASSERT_EQ(::read(ready[0], &made, 1), 1);
  ASSERT_EQ(made, 1);
  ASSERT_EQ(updateFolders().size(), 1u);

  // The child is still alive and holds its folder, so removal must skip it.
  removeStaleUpdateFolders(installed());
  EXPECT_EQ(updateFolders().size(), 1u) << "a running copy uses it";
  {
    std::error_code error;
    // A second folder, made by this process and held through own until the end of this block.
    auto own = UpdateFolder::makeBeside(installed(), error);
    ASSERT_NE(own, nullptr);
    removeStaleUpdateFolders(installed());
    EXPECT_TRUE(fs::is_directory(own->path())) << "nor is this process's own folder taken";
    EXPECT_EQ(updateFolders().size(), 2u);
  }
  // Leaving the block destroyed own, which removed its folder; the child's folder remains.
  EXPECT_EQ(updateFolders().size(), 1u) << "a folder goes with its owner";

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After SIGKILL the child holds nothing, so its folder is now stale.
  removeStaleUpdateFolders(installed());
  EXPECT_EQ(updateFolders(), std::vector<fs::path>{});
  // Both processes had all four pipe ends; the parent closes its copies only after the child is
  // gone.
  for (int end : {ready[0], ready[1], hold[0], hold[1]}) {
    ::close(end);
  }
}

}  // namespace
}  // namespace velmora::desktop
