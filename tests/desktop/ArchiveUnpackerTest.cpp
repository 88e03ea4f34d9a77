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

  Unpacked unpack(const std::string& archive, UnpackBounds bounds = {}) {
    return unpackArchive({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()},
                         into(), bounds);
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

TEST_F(ArchiveUnpackerTest, InstallsWhatOnlyItsOwnerMayChangeAndNothingThatRunsAsAnother) {
  struct Case {
    const char* path;
    Kind kind;
    int given;
    fs::perms installed;
  };
  const std::vector<Case> cases{
      {"open/", Kind::folder, 0777, fs::perms(0755)},
      {"group/", Kind::folder, 0775, fs::perms(0755)},
      {"plain/", Kind::folder, 0700, fs::perms(0700)},
      {"shared.txt", Kind::file, 0666, fs::perms(0644)},
      {"tool", Kind::file, 0777, fs::perms(0755)},
      {"setuid", Kind::file, 06755, fs::perms(0755)},
      {"sticky/", Kind::folder, 01777, fs::perms(0755)},
      {"private", Kind::file, 0600, fs::perms(0600)},
  };
  std::vector<ArchiveEntry> entries;
  for (const Case& c : cases) {
    entries.push_back({c.path, "x", c.kind, "", c.given});
  }
  for (const bool tarGz : {false, true}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(testing::makeArchive(entries, tarGz));
    ASSERT_TRUE(unpacked.ok) << unpacked.refusal;
    for (const Case& c : cases) {
      EXPECT_EQ(fs::status(into() / c.path).permissions(), c.installed) << c.path;
    }
  }
}

// The bytes of the files under a folder, links not followed.
std::uintmax_t bytesUnder(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink() && entry.is_regular_file()) {
      bytes += entry.file_size();
    }
  }
  return bytes;
}

TEST_F(ArchiveUnpackerTest, RefusesEntriesThatReachOutsideOrPassTheBounds) {
  enum class Formats { tarAndZip, tarOnly };  // a zip holds no hard link, device or hole
  struct Case {
    const char* name;
    const char* reason;  // a part of the refusal
    std::vector<ArchiveEntry> entries;
    UnpackBounds bounds = {};
    Formats formats = Formats::tarAndZip;
  };
  const std::string mebibyte(1 << 20, '\0');
  std::vector<ArchiveEntry> manyFiles;
  for (int i = 0; i < 101; ++i) {
    manyFiles.push_back({"f" + std::to_string(i), "", Kind::file, "", 0644});
  }
  // Files of a mebibyte each that hold a byte: the bound counts what each header says it holds.
  std::vector<ArchiveEntry> sparseFiles;
  for (int i = 0; i < 5; ++i) {
    sparseFiles.push_back({"s" + std::to_string(i), "x", Kind::file, "", 0644, (1 << 20) - 1});
  }
  constexpr auto tarOnly = Formats::tarOnly;
  const std::vector<Case> cases{
      {"dot dot", "outside", {{"../outside.txt", "x", Kind::file, "", 0644}}},
      {"dot dot deeper", "outside", {{"a/b/../../../outside.txt", "x", Kind::file, "", 0644}}},
      {"absolute", "outside", {{"/tmp/outside.txt", "x", Kind::file, "", 0644}}},
      {"link up", "link", {{"a/link", "", Kind::symlink, "../..", 0777}}},
      {"absolute link", "link", {{"link", "", Kind::symlink, "/etc", 0777}}},
      {"hard link outside",
       "link",
       {{"hard", "", Kind::hardlink, "../outside.txt", 0644}},
       {},
       tarOnly},
      {"write through a link",
       "through",
       {{"dir/", "", Kind::folder, "", 0755},
        {"link", "", Kind::symlink, "dir", 0777},
        {"link/file", "x", Kind::file, "", 0644}}},
      {"device", "neither", {{"null", "", Kind::device, "", 0666}}, {}, tarOnly},
      {"link through a link to its own folder",
       "link",
       {{"Velmora.app/Contents/Resources/up", "", Kind::symlink, ".", 0777},
        {"Velmora.app/Contents/Resources/esc", "", Kind::symlink, "up/../../../..", 0777}}},
      {"link through a link made after it",
       "link",
       {{"Velmora.app/Contents/Resources/esc", "", Kind::symlink, "up/../../../..", 0777},
        {"Velmora.app/Contents/Resources/up", "", Kind::symlink, ".", 0777}}},
      {"link through a chain of links",
       "link",
       {{"Velmora.app/a", "", Kind::symlink, "b", 0777},
        {"Velmora.app/b", "", Kind::symlink, ".", 0777},
        {"Velmora.app/c/", "", Kind::folder, "", 0755},
        {"Velmora.app/c/esc", "", Kind::symlink, "../a/../..", 0777}}},
      {"link out of the bundle into the folder beside it",
       "link",
       {{"Velmora.app/Contents/up", "", Kind::symlink, "../..", 0777}}},
      {"link in a loop",
       "link",
       {{"Velmora.app/a", "", Kind::symlink, "b", 0777},
        {"Velmora.app/b", "", Kind::symlink, "a", 0777}}},
      {"hard link through a link",
       "link",
       {{"Velmora.app/dir/file", "x", Kind::file, "", 0644},
        {"Velmora.app/link", "", Kind::symlink, "dir", 0777},
        {"Velmora.app/hard", "", Kind::hardlink, "Velmora.app/link/file", 0644}},
       {},
       tarOnly},
      {"hard link to a link that leads elsewhere from its new place",
       "link",
       {{"Velmora.app/a/b/", "", Kind::folder, "", 0755},
        {"Velmora.app/a/b/up", "", Kind::symlink, "../..", 0777},
        {"up", "", Kind::hardlink, "Velmora.app/a/b/up", 0777}},
       {},
       tarOnly},
      {"size bomb",
       "more than 1 MiB",
       {{"zeros", std::string(16 << 20, '\0'), Kind::file, "", 0644}},
       {1 << 20}},
      {"files together above the bound",
       "more than 2 MiB",
       {{"a", mebibyte, Kind::file, "", 0644},
        {"b", mebibyte, Kind::file, "", 0644},
        {"c", mebibyte, Kind::file, "", 0644}},
       {(2 << 20) + 1}},
      {"more entries than the bound", "more than 100 entries", manyFiles, {UINT64_MAX, 100}},
      {"files with holes whose sizes together pass the bound",
       "more than 4 MiB",
       sparseFiles,
       {4 << 20},
       tarOnly},
      {"a file twice",
       "more than once: a",
       {{"a", "x", Kind::file, "", 0644}, {"a", "y", Kind::file, "", 0644}}},
      {"a file twice under two spellings",
       "more than once: d/a",
       {{"d/a", "x", Kind::file, "", 0644}, {"./d//a", "y", Kind::file, "", 0644}}},
      {"a folder twice under two spellings",
       "more than once: d",
       {{"d/", "", Kind::folder, "", 0755}, {"./d", "", Kind::folder, "", 0755}}},
      {"a file, then a link of its name that leads out",
       "more than once: Velmora.app/up",
       {{"Velmora.app/up", "x", Kind::file, "", 0644},
        {"Velmora.app/up", "", Kind::symlink, "../../..", 0777}}},
      {"a folder, then a link of its name to its own folder",
       "more than once: Velmora.app/d",
       {{"Velmora.app/d/", "", Kind::folder, "", 0755},
        {"Velmora.app/d", "", Kind::symlink, ".", 0777}}},
      {"a folder that holds a file, then a link of its name",
       "more than once: Velmora.app/d",
       {{"Velmora.app/d/f", "x", Kind::file, "", 0644},
        {"Velmora.app/d", "", Kind::symlink, "../..", 0777}}},
      {"a link to its own folder, then a folder of its name",
       "more than once: Velmora.app/l",
       {{"Velmora.app/l", "", Kind::symlink, ".", 0777},
        {"Velmora.app/l/", "", Kind::folder, "", 0755}}},
      {"a file, then a file under its name",
       "could not be unpacked",
       {{"Velmora.app/f", "x", Kind::file, "", 0644},
        {"Velmora.app/f/g", "y", Kind::file, "", 0644}}},
      {"a file, then a hard link of its name",
       "more than once: a",
       {{"a", "x", Kind::file, "", 0644},
        {"b", "y", Kind::file, "", 0644},
        {"a", "", Kind::hardlink, "b"}},
       {},
       tarOnly},
  };
  for (const Case& c : cases) {
    for (const bool tarGz : {true, false}) {
      if (!tarGz && c.formats == tarOnly) {
        continue;
      }
      SCOPED_TRACE(std::string(c.name) + (tarGz ? " in a tar.gz" : " in a zip"));
      fs::remove_all(into());
      fs::create_directories(into());
      const Unpacked unpacked = unpack(testing::makeArchive(c.entries, tarGz), c.bounds);
      EXPECT_FALSE(unpacked.ok);
      EXPECT_FALSE(unpacked.refusal.empty());
      EXPECT_NE(unpacked.refusal.find(c.reason), std::string::npos) << unpacked.refusal;
      EXPECT_LE(bytesUnder(into()), c.bounds.bytes);
      EXPECT_FALSE(fs::exists(folder_.path() / "outside.txt"));
      EXPECT_FALSE(fs::exists(into() / "dir/file"));
    }
  }
}

TEST_F(ArchiveUnpackerTest, UnpacksAFolderGivenAfterWhatItHolds) {
  const std::vector<ArchiveEntry> entries{
      {"Velmora.app/Contents/Info.plist", "x", Kind::file, "", 0644},
      {"Velmora.app/Contents/", "", Kind::folder, "", 0700},
      {"Velmora.app/", "", Kind::folder, "", 0755},
  };
  for (const bool tarGz : {true, false}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(testing::makeArchive(entries, tarGz));
    ASSERT_TRUE(unpacked.ok) << unpacked.refusal;
    EXPECT_EQ(testing::folderContents(into()),
              "Velmora.app/: \nVelmora.app/Contents/: \n"
              "Velmora.app/Contents/Info.plist: x\n");
  }
}

// The zip with its one file's sizes, compressed and not, set to `size` in its local and central
// headers.
std::string withStatedSize(std::string zip, std::uint32_t size, bool compressedToo) {
  const auto put = [&zip](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      zip[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
  };
  const std::size_t central = zip.find("PK\x01\x02");
  put(22, size);
  put(central + 24, size);
  if (compressedToo) {
    put(18, size);
    put(central + 20, size);
  }
  return zip;
}

TEST_F(ArchiveUnpackerTest, RefusesAZipThatHoldsMoreThanItsHeadersSayAsDamaged) {
  const std::vector<ArchiveEntry> entries{{"a.txt", std::string(1000, 'x'), Kind::file, "", 0644}};
  struct Case {
    const char* name;
    bool stored;
    bool compressedSizeToo;
  };
  for (const Case& c : std::vector<Case>{{"stored", true, false},
                                         {"stored, both sizes", true, true},
                                         {"compressed", false, false},
                                         {"compressed, both sizes", false, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(into());
    fs::create_directories(into());
    const std::string zip = testing::makeArchive(entries, false, c.stored);
    const Unpacked unpacked = unpack(withStatedSize(zip, 10, c.compressedSizeToo));
    EXPECT_FALSE(unpacked.ok);
    EXPECT_EQ(unpacked.refusal, "The update's archive is damaged.");
    EXPECT_LE(bytesUnder(into()), 10u);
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
