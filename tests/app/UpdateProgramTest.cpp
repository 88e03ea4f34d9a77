// The built program updating itself from a local HTTPS feed, as a user's copy would: the bundle is
// a copy of the built one in a temporary Applications folder, trusting a key made for the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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
      << desktop::PlistCodec::binary(info).value_or("");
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
    program.write("quit\n");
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
  program.write("quit\n");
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
  program.write("answer OK\nswitch to Safari\nopen menu\nquit\n");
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
  program.write("quit\n");
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_EQ(testing::folderDigest(installed()), published_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

}  // namespace
}  // namespace velmora
