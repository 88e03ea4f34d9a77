#include "desktop/ArchiveUnpacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using Kind = ArchiveEntry::Kind;

class ArchiveUnpackerTest : public ::testing::Test {
 protected:
  ArchiveUnpackerTest() { fs::create_directories(into()); }
  fs::path into() const { return folder_.path() / "into"; }

  Unpacked unpack(const std::string& archive) {
    return unpackArchive({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()},
                         into());
  }

  testing::TemporaryFolder folder_;
};

TEST_F(ArchiveUnpackerTest, UnpacksZipAndTarArchivesWithTheirLinksAndModes) {
  auto entries = testing::bundleEntries("com.velmora.Velmora", "120", "1.2");
  entries.push_back({"Velmora.app/Contents/Current", "", Kind::symlink, "MacOS", 0777});
  for (const bool tarGz : {false, true}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(testing::makeArchive(entries, tarGz));
    ASSERT_TRUE(unpacked.ok) << unpacked.refusal;
    testing::TemporaryFolder expected;
    testing::writeEntries(entries, expected.path());
    EXPECT_EQ(testing::folderContents(into()), testing::folderContents(expected.path()));
    EXPECT_NE(fs::status(into() / "Velmora.app/Contents/MacOS/velmora").permissions() &
                  fs::perms::owner_exec,
              fs::perms::none);
  }
}

TEST_F(ArchiveUnpackerTest, TakesAwaySetUserAndSetGroupBits) {
  const Unpacked unpacked =
      unpack(testing::makeArchive({{"tool", "#!/bin/sh\n", Kind::file, "", 06755}}, true));
  ASSERT_TRUE(unpacked.ok) << unpacked.refusal;
  const fs::perms perms = fs::status(into() / "tool").permissions();
  EXPECT_EQ(perms & (fs::perms::set_uid | fs::perms::set_gid), fs::perms::none);
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(ArchiveUnpackerTest, RefusesEntriesThatReachOutside) {
  struct Case {
    const char* name;
    std::vector<ArchiveEntry> entries;
  };
  const std::vector<Case> cases{
      {"dot dot", {{"../outside.txt", "x", Kind::file, "", 0644}}},
      {"dot dot deeper", {{"a/b/../../../outside.txt", "x", Kind::file, "", 0644}}},
      {"absolute", {{"/tmp/outside.txt", "x", Kind::file, "", 0644}}},
      {"link up", {{"a/link", "", Kind::symlink, "../..", 0777}}},
      {"absolute link", {{"link", "", Kind::symlink, "/etc", 0777}}},
      {"hard link outside", {{"hard", "", Kind::hardlink, "../outside.txt", 0644}}},
      {"write through a link",
       {{"dir/", "", Kind::folder, "", 0755},
        {"link", "", Kind::symlink, "dir", 0777},
        {"link/file", "x", Kind::file, "", 0644}}},
      {"device", {{"null", "", Kind::device, "", 0666}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(testing::makeArchive(c.entries, true));
    EXPECT_FALSE(unpacked.ok);
    EXPECT_FALSE(unpacked.refusal.empty());
    EXPECT_FALSE(fs::exists(folder_.path() / "outside.txt"));
    EXPECT_FALSE(fs::exists(into() / "dir/file"));
  }
}

TEST_F(ArchiveUnpackerTest, RefusesWhatIsNotAWholeArchive) {
  const std::string archive =
      testing::makeArchive(testing::bundleEntries("com.velmora.Velmora", "120", "1.2"));
  for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 not really"),
                                   archive.substr(0, archive.size() / 2)}) {
    fs::remove_all(into());
    fs::create_directories(into());
    EXPECT_FALSE(unpack(bytes).ok) << bytes.size();
  }
}

}  // namespace
}  // namespace velmora::desktop
