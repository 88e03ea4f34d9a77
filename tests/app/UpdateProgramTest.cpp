// The built program updating itself from a local HTTPS feed, as a user's copy would: the bundle is
// a copy of the built one in a temporary Applications folder, trusting a key made for the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/PlistCodec.h"
#include "platform/UpdateFramework.h"
#include "support/LocalHttpsServer.h"
#include "support/RunningProgram.h"
#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a step may take: a download and its checks in a sanitizer build on a busy machine.
constexpr auto patience = std::chrono::seconds(90);

const fs::path builtBundle = fs::path(VELMORA_PROGRAM).parent_path().parent_path().parent_path();

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

PropertyDictionary infoOf(const fs::path& bundle) {
  const auto read = desktop::PlistCodec::read(readFile(bundle / "Contents/Info.plist"));
  const auto* info = read ? std::get_if<PropertyDictionary>(&read->value) : nullptr;
  return info ? *info : PropertyDictionary{};
}

std::string infoText(const fs::path& bundle, const std::string& key) {
  const PropertyDictionary info = infoOf(bundle);
  const auto found = info.find(key);
  const auto* text = found == info.end() ? nullptr : std::get_if<std::string>(&found->second.value);
  return text ? *text : std::string();
}

// Changes entries of the bundle's Info.plist, keeping the others.
void changeInfo(const fs::path& bundle, const std::map<std::string, std::string>& changes) {
  PropertyDictionary info = infoOf(bundle);
  for (const auto& [key, value] : changes) {
    info[key] = PropertyValue{value};
  }
  std::ofstream(bundle / "Contents/Info.plist", std::ios::binary | std::ios::trunc)
      << desktop::PlistCodec::binary(info);
}

class UpdateProgramTest : public ::testing::Test {
 protected:
  UpdateProgramTest() {
    fs::create_directories(applications());
    fs::copy(builtBundle, installed(), fs::copy_options::recursive);
    // Without its debugging information the program is a twentieth of its size, which makes the
    // copies, the archive and its download quick; where objcopy is missing it stays whole.
    const fs::path program = installed() / "Contents/MacOS/velmora";
    (void)!std::system(("objcopy --strip-debug '" + program.string() + "' 2>/dev/null").c_str());
  }

  fs::path applications() const { return folder_.path() / "Applications"; }
  fs::path installed() const { return applications() / "Velmora.app"; }

  // The installed copy trusts the test's key (or keeps its placeholder) and asks the test's feed.
  void trustTheTestKey(bool placeholder = false) {
    changeInfo(installed(), {{std::string(updateFeedAddressEntry), server_.address("/feed.xml")}});
    if (!placeholder) {
      changeInfo(installed(), {{std::string(updatePublicKeyEntry), key_.publicKey()}});
    }
    installedBefore_ = testing::folderDigest(installed());
  }

  // A newer build of the installed copy, signed with the test's key (or a signature of other
  // bytes), offered by the feed.
  void publishNewerBuild(bool signedRight = true) {
    testing::TemporaryFolder staging;
    const fs::path newer = staging.path() / "Velmora.app";
    fs::copy(installed(), newer, fs::copy_options::recursive);
    changeInfo(newer, {{"CFBundleVersion", "9900"}, {"CFBundleShortVersionString", "99.0"}});
    published_ = testing::folderDigest(newer);
    const std::string archive =
        testing::makeArchive(testing::folderEntries(newer, "Velmora.app"), false, true);
    files_.serve("/Velmora-99.0.zip", archive);
    files_.serve(
        "/feed.xml",
        testing::updateFeed({{"9900", "99.0", "13.0", server_.address("/Velmora-99.0.zip"),
                              archive.size(), key_.sign(signedRight ? archive : archive + "!")}}));
  }

  // Lets the launched copy's first scheduled check find the newer build, which then waits in the
  // status menu.
  static void findOnSchedule(testing::RunningProgram& program) {
    ASSERT_TRUE(program.waitFor("is in front", patience)) << program.output;
    program.write("wait 61s\nopen menu\n");
    ASSERT_TRUE(program.waitFor("Install Version 99.0…", patience)) << program.output;
  }

  testing::RunningProgram launch(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"--home", home_.path().string(), "--certificate-authorities",
                                       testing::testCertificates().authority.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return testing::RunningProgram(arguments, (installed() / "Contents/MacOS/velmora").string());
  }

  // What stands beside the installed bundle.
  std::vector<fs::path> besideTheBundle() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(applications())) {
      if (entry.path() != installed()) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  bool requested(const std::string& path) const {
    for (const auto& received : server_.received()) {
      if (received.path == path) {
        return true;
      }
    }
    return false;
  }

  testing::TemporaryFolder folder_;
  testing::TemporaryFolder home_;
  testing::SigningKey key_;
  testing::LocalHttpsServer server_;
  testing::ServedFiles files_{server_};
  std::string installedBefore_;
  std::string published_;  // the newer build as its maker made it
};

TEST_F(UpdateProgramTest, AScheduledFindIsInstalledWhenOfficeLeavesTheFrontAndRelaunches) {
  trustTheTestKey();
  publishNewerBuild();
  auto program = launch();
  ASSERT_NO_FATAL_FAILURE(findOnSchedule(program));
  EXPECT_TRUE(requested("/Velmora-99.0.zip")) << "the update is made ready for the quit";
  EXPECT_EQ(testing::folderDigest(installed()), installedBefore_) << "Excel is in front";

  program.write("switch to Safari\n");
  ASSERT_TRUE(program.waitFor("Velmora 99.0 (9900)", patience)) << program.output;
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("relaunches"), std::string::npos) << program.output;
  EXPECT_EQ(testing::folderDigest(installed()), published_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{}) << "nothing is left beside the bundle";
}

TEST_F(UpdateProgramTest, AnUpdateWaitingWhileExcelIsInFrontIsInstalledAtTheQuit) {
  trustTheTestKey();
  publishNewerBuild();
  {
    auto program = launch();
    ASSERT_NO_FATAL_FAILURE(findOnSchedule(program));
    program.write("quit\nanswer Quit\n");
    program.closeInput();
    EXPECT_EQ(program.wait(), 0) << program.output;
    EXPECT_EQ(program.output.find("relaunches"), std::string::npos) << program.output;
  }
  EXPECT_EQ(testing::folderDigest(installed()), published_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
  auto next = launch();
  next.closeInput();
  EXPECT_EQ(next.wait(), 0) << next.output;
  EXPECT_NE(next.output.find("Velmora 99.0 (9900)"), std::string::npos) << next.output;
}

TEST_F(UpdateProgramTest, APlaceholderKeyChecksOnlyAtTheUsersRequestAndInstallsNothing) {
  trustTheTestKey(true);
  ASSERT_NE(infoText(installed(), std::string(updatePublicKeyEntry)).find("PLACEHOLDER"),
            std::string::npos)
      << "the built bundle leaves updates off";
  publishNewerBuild();
  auto program = launch();
  ASSERT_TRUE(program.waitFor("is in front", patience)) << program.output;
  program.write("wait 61s\nopen menu\n");
  ASSERT_TRUE(program.waitFor("Check for Updates…", patience)) << program.output;
  EXPECT_TRUE(server_.received().empty()) << "no scheduled check";

  program.write("choose Check for Updates…\n");
  ASSERT_TRUE(program.waitFor("[Install]", patience)) << program.output;
  program.write("answer Install\n");
  ASSERT_TRUE(program.waitFor("Velmora could not be updated", patience)) << program.output;
  program.write("quit\nanswer Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_EQ(testing::folderDigest(installed()), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

TEST_F(UpdateProgramTest, AnArchiveWithAWrongSignatureIsRefusedInTheFrameworksWindow) {
  trustTheTestKey();
  publishNewerBuild(false);
  auto program = launch();
  ASSERT_TRUE(program.waitFor("is in front", patience)) << program.output;
  program.write("wait 61s\n");
  ASSERT_TRUE(program.waitFor("alert: Velmora could not be updated", patience)) << program.output;
  EXPECT_TRUE(requested("/Velmora-99.0.zip"));
  program.write("answer OK\nswitch to Safari\nopen menu\nquit\nanswer Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("  Check for Updates…\n"), std::string::npos) << program.output;
  EXPECT_EQ(program.output.find("relaunches"), std::string::npos) << program.output;
  EXPECT_EQ(program.output.find("installed Velmora"), std::string::npos) << program.output;
  EXPECT_EQ(testing::folderDigest(installed()), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

TEST_F(UpdateProgramTest, InRealTimeTheUsersInstallRelaunchesIntoTheNewVersion) {
  trustTheTestKey();
  publishNewerBuild();
  auto program = launch({"--real-time"});
  ASSERT_TRUE(program.waitFor("is in front", patience)) << program.output;
  program.write("choose Check for Updates…\n");
  ASSERT_TRUE(program.waitFor("[Skip This Version]", patience)) << program.output;
  EXPECT_NE(program.output.find("Velmora 99.0 is available; you have 0."), std::string::npos)
      << program.output;
  program.write("answer Install\n");
  ASSERT_TRUE(program.waitFor("Velmora 99.0 (9900)", patience)) << program.output;
  EXPECT_EQ(program.output.find("status menu: Install Version"), std::string::npos)
      << "the user's check leaves the status menu as it is";
  program.write("quit\nanswer Quit\n");
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_EQ(testing::folderDigest(installed()), published_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

// The number in the environment variable, else the fallback.
int countFrom(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// The update folders beside the bundle.
std::vector<fs::path> updateFoldersBeside(const fs::path& bundle) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(bundle.parent_path())) {
    if (entry.path().filename().string().starts_with("." + bundle.filename().string() +
                                                     ".update-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// SIGKILL at random moments of a large update's download, unpack and swap, as many times as
// VELMORA_UPDATE_KILLS says (40 unless told): every kill leaves a whole bundle that starts, old or
// new, and at most one update folder, which the next launch removes. Run by
// scripts/update-kill-test.sh; left out of the default run for its time.
TEST_F(UpdateProgramTest, DISABLED_KillsAtRandomMomentsOfALargeUpdateLeaveAWholeBundleThatStarts) {
  const int kills = countFrom("VELMORA_UPDATE_KILLS", 40);
  trustTheTestKey();
  testing::TemporaryFolder keep;
  const fs::path original = keep.path() / "Velmora.app";
  fs::copy(installed(), original, fs::copy_options::recursive);
  const std::string oldDigest = testing::folderDigest(original);
  const std::string oldStarts = "Velmora " + infoText(original, "CFBundleShortVersionString") +
                                " (" + infoText(original, "CFBundleVersion") + ")";

  // The newer build carries 150 MiB of bytes that do not compress, as a large update would.
  const fs::path newer = keep.path() / "newer" / "Velmora.app";
  fs::create_directories(newer.parent_path());
  fs::copy(installed(), newer, fs::copy_options::recursive);
  changeInfo(newer, {{"CFBundleVersion", "9900"}, {"CFBundleShortVersionString", "99.0"}});
  {
    std::mt19937_64 random(20261217);
    std::string padding(150 << 20, '\0');
    for (std::size_t i = 0; i + 8 <= padding.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(padding.data() + i, &word, 8);
    }
    std::ofstream(newer / "Contents/Resources/padding.bin", std::ios::binary) << padding;
  }
  const std::string newDigest = testing::folderDigest(newer);
  const std::string archive =
      testing::makeArchive(testing::folderEntries(newer, "Velmora.app"), false, true);
  files_.serve("/Velmora-99.0.zip", archive);
  files_.serve("/feed.xml",
               testing::updateFeed({{"9900", "99.0", "13.0", server_.address("/Velmora-99.0.zip"),
                                     archive.size(), key_.sign(archive)}}));

  // The stages of an install, each ending where the next begins: the download and its check
  // (until the update folder appears), the unpack and its checks (until the new bundle stands in
  // the place), and the removal of the old bundle with the relaunch (until the new version starts).
  const std::vector<std::string> stages{"download", "unpack", "swap and relaunch"};
  auto begun = [&](std::size_t stage) {
    return stage == 0 || (stage == 1 && !updateFoldersBeside(installed()).empty()) ||
           (stage == 2 && infoText(installed(), "CFBundleVersion") == "9900");
  };
  using Clock = std::chrono::steady_clock;
  // Waits until the stage has begun (polling), or for the program's text when it is given.
  auto awaitStage = [&](std::size_t stage, testing::RunningProgram& program) {
    const auto end = Clock::now() + patience;
    while (!begun(stage) && Clock::now() < end) {
      program.waitFor("\x01", std::chrono::milliseconds(1));  // keeps its output flowing
    }
    return Clock::now();
  };
  // One launch of the installed copy that asks for the update and installs it; the user's Install
  // is given, then `act` runs.
  auto installing = [&](const std::function<void(testing::RunningProgram&)>& act) {
    auto program = launch({"--real-time"});
    ASSERT_TRUE(program.waitFor("is in front", patience)) << program.output;
    program.write("choose Check for Updates…\n");
    ASSERT_TRUE(program.waitFor("[Skip This Version]", patience)) << program.output;
    program.write("answer Install\n");
    act(program);
    program.closeInput();
    program.wait();
  };
  std::vector<Clock::duration> lasted(stages.size());
  installing([&](testing::RunningProgram& program) {
    auto from = Clock::now();
    for (std::size_t stage = 1; stage < stages.size(); ++stage) {
      const auto to = awaitStage(stage, program);
      lasted[stage - 1] = to - from;
      from = to;
    }
    EXPECT_TRUE(program.waitFor("Velmora 99.0 (9900)", patience)) << program.output;
    lasted.back() = Clock::now() - from;
    program.write("quit\nanswer Quit\n");
  });
  ASSERT_EQ(testing::folderDigest(installed()), newDigest);
  for (std::size_t stage = 0; stage < stages.size(); ++stage) {
    std::printf("an undisturbed install: %s %.3f s\n", stages[stage].c_str(),
                std::chrono::duration<double>(lasted[stage]).count());
  }

  std::mt19937 random(std::random_device{}());
  std::map<std::string, int> outcomes;
  const auto began = Clock::now();
  for (int kill = 0; kill < kills; ++kill) {
    if (testing::folderDigest(installed()) != oldDigest) {
      fs::remove_all(installed());
      fs::copy(original, installed(), fs::copy_options::recursive);
    }
    // A stage at random, and a moment at random within its undisturbed length.
    const std::size_t stage = std::uniform_int_distribution<std::size_t>(0, 2)(random);
    const auto at = std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(lasted[stage]).count())(random));
    installing([&](testing::RunningProgram& program) {
      awaitStage(stage, program);
      std::this_thread::sleep_for(at);
      program.signal(SIGKILL);
    });

    const auto folders = updateFoldersBeside(installed());
    ASSERT_LE(folders.size(), 1u) << "kill " << kill;
    const std::string digest = testing::folderDigest(installed());
    ASSERT_TRUE(digest == oldDigest || digest == newDigest) << "kill " << kill << ": not whole";
    auto starting = launch();
    starting.closeInput();
    EXPECT_EQ(starting.wait(), 0) << starting.output;
    const bool isNew = digest == newDigest;
    ASSERT_NE(starting.output.find(isNew ? "Velmora 99.0 (9900)" : oldStarts), std::string::npos)
        << "kill " << kill << ":\n"
        << starting.output;
    EXPECT_EQ(updateFoldersBeside(installed()), std::vector<fs::path>{})
        << "the launch removes what the kill left";
    const std::string left = std::string(isNew ? "new" : "old") + " bundle, " +
                             std::to_string(folders.size()) + " update folder left";
    ++outcomes["in the " + stages[stage] + ": " + left];
    std::printf("kill %2d, %.3f s into the %s: %s\n", kill + 1,
                std::chrono::duration<double>(at).count(), stages[stage].c_str(), left.c_str());
    std::fflush(stdout);
  }
  std::printf("%d kills in %.1f s:\n", kills,
              std::chrono::duration<double>(Clock::now() - began).count());
  for (const auto& [outcome, count] : outcomes) {
    std::printf("  %3d × %s\n", count, outcome.c_str());
  }
}

}  // namespace
}  // namespace velmora
