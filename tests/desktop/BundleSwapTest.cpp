/*
 * Exercises swapping an unpacked application bundle into the place of the installed one, reading a
 * bundle's versions from its Info.plist, and re-executing a bundle's program. The fixture writes
 * an old bundle and a replacement beside it in a temporary folder and snapshots both trees. Each
 * test then compares the installed folder with one snapshot and runs its program to see which
 * version answers. Some tests pass a rename call that refuses folder exchange or ends the process
 * at a chosen rename, and forked children let a test stop or kill a swap part way through.
 */
#include "desktop/BundleSwap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

const std::string identifier = "com.velmora.Velmora";

class BundleSwapTest : public ::testing::Test {
 protected:
  BundleSwapTest() {
    testing::writeEntries(testing::bundleEntries(identifier, "100", "1.0"), folder_.path());
    testing::writeEntries(testing::bundleEntries(identifier, "120", "1.2", "New.app"),
                          folder_.path());
    // The snapshots are taken before any swap, so later checks can tell the old tree, the new tree
    // and a mixture apart.
    oldContents_ = testing::folderContents(installed());
    newContents_ = testing::folderContents(replacement());
  }
  fs::path installed() const { return folder_.path() / "Velmora.app"; }
  fs::path replacement() const { return folder_.path() / "New.app"; }

  // What the bundle's program prints when it is run.
  std::string run() const {
    // Runs the installed bundle's program through a shell pipe and gathers all it prints. If popen
    // fails the result is empty, and no expected output matches that.
    const std::string command = (installed() / "Contents/MacOS/velmora").string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return {};
    }
    std::array<char, 128> buffer{};
    std::string output;
    // fgets stops at a newline or after 127 bytes, so a longer line is joined over several reads.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
      output += buffer.data();
    }
    ::pclose(pipe);
    return output;
  }

  testing::TemporaryFolder folder_;
  std::string oldContents_;
  std::string newContents_;
};

TEST_F(BundleSwapTest, PutsTheReplacementInPlaceAndRemovesTheOldBundle) {
  ASSERT_EQ(swapInBundle(installed(), replacement()), SwapOutcome::swapped);
  EXPECT_EQ(testing::folderContents(installed()), newContents_);
  // A successful swap moves the replacement itself into place, so nothing is left at its old path.
  EXPECT_FALSE(fs::exists(replacement()));
  EXPECT_EQ(run(), "Velmora 1.2\n");
}

TEST_F(BundleSwapTest, LeavesTheOldBundleWhenThereIsNothingToSwapIn) {
  // A missing replacement must fail without touching a single file of the installed tree.
  EXPECT_EQ(swapInBundle(installed(), folder_.path() / "Missing.app"), SwapOutcome::failed);
  EXPECT_EQ(testing::folderContents(installed()), oldContents_);
}

TEST_F(BundleSwapTest, ReadsTheVersionsOfABundle) {
  const auto version = readBundleVersion(installed());
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->identifier, identifier);
  EXPECT_EQ(version->version, "100");
  EXPECT_EQ(version->displayVersion, "1.0");
  EXPECT_EQ(version->executable, "velmora");
  // A bundle that cannot be read gives no version at all rather than one with empty fields.
  EXPECT_EQ(readBundleVersion(folder_.path() / "Missing.app"), std::nullopt);
}

TEST_F(BundleSwapTest, ReadsNoVersionFromAnInfoPlistNestedTooDeeplyToRead) {
  struct Case {
    const char* name;
    const char* open;
    const char* close;
    int levels;  // as deep as fits in the size that is read at most
  };
  // An array level adds 7 opening and 8 closing bytes, so 60000 levels make 900,000 bytes. A
  // dictionary level adds 18 and 7, so 40000 levels make 1,000,000 bytes.
  const Case cases[] = {{"arrays", "<array>", "</array>", 60000},
                        {"dictionaries", "<dict><key>k</key>", "</dict>", 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string nested;
    for (int level = 0; level < c.levels; ++level) {
      nested += c.open;
    }
    for (int level = 0; level < c.levels; ++level) {
      nested += c.close;
    }
    std::ofstream(installed() / "Contents/Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>" << identifier << "</string>"
        << "<key>CFBundleVersion</key><string>200</string>"
        << "<key>Deep</key>" << nested << "</dict></plist>";
    // Guards the case itself: a file under 800,000 bytes would not be the deep input the case is
    // meant to be.
    ASSERT_GT(fs::file_size(installed() / "Contents/Info.plist"), 800'000u);
    // The identifier and build version come before the deep entry, yet the whole file must be
    // refused, so no partial version comes back.
    EXPECT_EQ(readBundleVersion(installed()), std::nullopt);
  }
}

TEST_F(BundleSwapTest, ARelaunchRunsTheBundlesProgramInThisProcess) {
  ASSERT_EQ(swapInBundle(installed(), replacement()), SwapOutcome::swapped);
  const fs::path output = folder_.path() / "output.txt";
  // The relaunch replaces the calling process's program, so it runs in a forked child and the test
  // process survives.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child's standard output goes to a file, so the parent can read what the relaunched
    // program printed after the child has ended.
    std::FILE* file = std::freopen(output.c_str(), "w", stdout);
    (void)file;
    relaunchInto(installed(), {"--from-update"});
    ::_exit(99);  // not reached when the program ran
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit status 0 comes from the relaunched program. Had relaunchInto returned, the child would
  // have ended with 99.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(output);
  std::string printed;
  std::getline(file, printed);
  EXPECT_EQ(printed, "Velmora 1.2");
}

// Where the file system cannot exchange two folders, a process stopped at any step of the install
// (before its first, second or third plain rename, or not at all) leaves a whole bundle that runs.
TEST_F(BundleSwapTest, WhereFoldersCannotBeExchangedAStopAtAnyStepLeavesABundleThatRuns) {
  // Each value names the plain rename before which the child stops. 0 matches no count, so that
  // pass lets the swap run to its end.
  for (const int stopAt : {1, 2, 3, 0}) {
    SCOPED_TRACE("stopped before plain rename " + std::to_string(stopAt));
    // Each pass starts again from fresh old and new bundles and removes any .old folder that an
    // earlier stopped pass may have left.
    fs::remove_all(installed());
    fs::remove_all(replacement());
    fs::remove_all(installed().string() + ".old");
    testing::writeEntries(testing::bundleEntries(identifier, "100", "1.0"), folder_.path());
    testing::writeEntries(testing::bundleEntries(identifier, "120", "1.2", "New.app"),
                          folder_.path());
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      int renames = 0;
      const RenameCall stoppingRename = [&](const fs::path& from, const fs::path& to,
                                            unsigned flags) {
        // Answering RENAME_EXCHANGE with EINVAL makes every exchange fail while plain renames
        // still reach the system.
        if (flags == RENAME_EXCHANGE) {
          return EINVAL;  // as a file system that cannot exchange answers
        }
        // The child ends with _exit right before the chosen rename, so no destructor or cleanup
        // runs after it, as with an abrupt stop.
        if (++renames == stopAt) {
          ::_exit(0);
        }
        return systemRename(from, to, flags);
      };
      swapInBundle(installed(), replacement(), stoppingRename);
      ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::is_directory(installed())) << "nothing stands in the bundle's place";
    const std::string contents = testing::folderContents(installed());
    // Either whole tree is accepted. What fails the check is a missing bundle or a mixture of the
    // two.
    EXPECT_TRUE(contents == oldContents_ || contents == newContents_) << contents;
    const std::string output = run();
    EXPECT_TRUE(output == "Velmora 1.0\n" || output == "Velmora 1.2\n") << output;
  }
}

TEST_F(BundleSwapTest, TellsAFileSystemThatCannotExchangeFoldersAndMovesNothing) {
  int plainRenames = 0;
  // Counts only the plain renames, which shows whether anything falls back to moving folders one
  // by one once the exchange is refused.
  const RenameCall cannotExchange = [&](const fs::path& from, const fs::path& to, unsigned flags) {
    if (flags == RENAME_EXCHANGE) {
      return EINVAL;
    }
    ++plainRenames;
    return systemRename(from, to, flags);
  };
  // With the refusing call the probe answers false. With the default call it answers true on the
  // file system that holds the temporary folder.
  EXPECT_FALSE(exchangesFolders(folder_.path(), cannotExchange));
  EXPECT_TRUE(exchangesFolders(folder_.path()));
  EXPECT_EQ(swapInBundle(installed(), replacement(), cannotExchange), SwapOutcome::notSupported);
  // Neither the probe nor the swap makes a plain rename after the exchange is refused, so both
  // bundles keep their places.
  EXPECT_EQ(plainRenames, 0);
  EXPECT_EQ(testing::folderContents(installed()), oldContents_);
  EXPECT_EQ(testing::folderContents(replacement()), newContents_);
  // Only the two bundles remain in the folder, so any folder the probes made has been removed
  // again.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2)
      << "the tries leave nothing behind";
}

// A process killed at any moment of a swap leaves a whole bundle that runs: the old one or the
// new one, never a mixture and never none.
TEST_F(BundleSwapTest, AKillDuringTheSwapLeavesABundleThatRuns) {
  // A fixed seed makes the kill delays the same on every run.
  std::mt19937 random(20261216);
  // Delays run from 0 to 3000 microseconds, so the kill lands at varying moments of the child's
  // swapping loop.
  std::uniform_int_distribution<int> microseconds(0, 3000);
  int sawOld = 0;
  int sawNew = 0;
  // Each of the 25 rounds resets the installed bundle to build 100 before forking.
  for (int round = 0; round < 25; ++round) {
    fs::remove_all(installed());
    fs::remove_all(replacement());
    testing::writeEntries(testing::bundleEntries(identifier, "100", "1.0"), folder_.path());
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Swap back and forth until killed, each time from a freshly written replacement.
      for (int i = 0;; ++i) {
        // Even passes write build 120 and odd passes build 100, so at any moment the installed
        // tree should match one of the two snapshots.
        const bool newer = i % 2 == 0;
        testing::writeEntries(testing::bundleEntries(identifier, newer ? "120" : "100",
                                                     newer ? "1.2" : "1.0", "New.app"),
                              folder_.path());
        swapInBundle(installed(), replacement());
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const std::string contents = testing::folderContents(installed());
    ASSERT_TRUE(contents == oldContents_ || contents == newContents_) << "round " << round << ":\n"
                                                                      << contents;
    const std::string output = run();
    ASSERT_TRUE(output == "Velmora 1.0\n" || output == "Velmora 1.2\n") << output;
    (output == "Velmora 1.0\n" ? sawOld : sawNew) += 1;
  }
  EXPECT_GT(sawOld + sawNew, 0);
}

}  // namespace
}  // namespace velmora::desktop
