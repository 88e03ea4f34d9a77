/*
 * Tests of unpackArchive, which writes the entries of an archive held in memory into a folder and
 * answers with an Unpacked whose ok tells whether it took the archive and whose refusal tells the
 * user why not. Each test builds zip or tar.gz archives from ArchiveEntry lists with the testing
 * helpers, unpacks them into a fresh "into" folder under the fixture's temporary folder, and then
 * either compares that folder with what writeEntries makes of the same entries or checks the
 * refusal text. The refusal cases cover entries that leave the folder, links that lead out,
 * entries given twice, and the bounds on bytes and entry counts. Small helpers patch the flags and
 * sizes in zip headers to make archives that misstate their own contents.
 */
#include "desktop/ArchiveUnpacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using Kind = ArchiveEntry::Kind;

// Owns one temporary folder for the whole test, with the unpacking target "into" beneath it, so
// that anything escaping "into" still lands where the test can look for it, as with outside.txt.
class ArchiveUnpackerTest : public ::testing::Test {
 protected:
  // The target must exist before the first unpack, and the tests that loop over formats remove and
  // recreate it between passes.
  ArchiveUnpackerTest() { fs::create_directories(into()); }
  fs::path into() const { return folder_.path() / "into"; }

  // Passes the string's bytes with its size, so text built by makeArchive or patched by the zip
  // helpers goes in unchanged. Bounds left at their defaults unless a case gives its own.
  Unpacked unpack(const std::string& archive, UnpackBounds bounds = {}) {
    return unpackArchive({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()},
                         into(), bounds);
  }

  // Unpacks the archive of the entries into an empty folder, which must then hold what
  // writeEntries makes of them.
  void expectUnpacksAsWritten(const std::vector<ArchiveEntry>& entries, bool tarGz) {
    // Starts from an empty target so files from the other format's pass cannot show up in the
    // comparison.
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(testing::makeArchive(entries, tarGz));
    // ASSERT stops here on a refusal, since comparing folders after a failed unpack would only add
    // noise to the report.
    ASSERT_TRUE(unpacked.ok) << unpacked.refusal;
    testing::TemporaryFolder expected;
    testing::writeEntries(entries, expected.path());
    EXPECT_EQ(testing::folderContents(into()), testing::folderContents(expected.path()));
  }

  testing::TemporaryFolder folder_;
};

// Adds a relative link beside the bundle's own entries so that links are checked in both formats.
// The owner exec bit on the bundle's executable is then checked apart from the folder comparison.
TEST_F(ArchiveUnpackerTest, UnpacksZipAndTarArchivesWithTheirLinksAndModes) {
  auto entries = testing::bundleEntries("com.velmora.Velmora", "120", "1.2");
  entries.push_back({"Velmora.app/Contents/Current", "", Kind::symlink, "MacOS", 0777});
  for (const bool tarGz : {false, true}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    expectUnpacksAsWritten(entries, tarGz);
    EXPECT_NE(fs::status(into() / "Velmora.app/Contents/MacOS/velmora").permissions() &
                  fs::perms::owner_exec,
              fs::perms::none);
  }
}

// Each case gives an entry a mode and states the mode it must have once installed. Going by the
// table, group and other lose their write bits, setuid, setgid and sticky bits are dropped, and
// owner bits stay as given. For example, 06755 becomes 0755, 01777 becomes 0755 and 0666 becomes
// 0644, while 0700 and 0600 are left alone.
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
    // Every entry holds "x", folders included; the content field matters only for files.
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
    // Links are skipped so a link to a file is not counted as a second copy. The iterator does not
    // follow links to folders by default, so their targets are not walked either.
    if (!entry.is_symlink() && entry.is_regular_file()) {
      bytes += entry.file_size();
    }
  }
  return bytes;
}

// Each case names a part of the refusal it expects. After a refusal, the target may hold no more
// bytes than the bound, nothing may appear beside the target, and nothing may have been written
// through a link.
TEST_F(ArchiveUnpackerTest, RefusesEntriesThatReachOutsideOrPassTheBounds) {
  enum class Formats { tarAndZip, tarOnly };  // a zip holds no hard link, device or hole
  struct Case {
    const char* name;
    std::string reason;  // a part of the refusal
    std::vector<ArchiveEntry> entries;
    UnpackBounds bounds = {};
    Formats formats = Formats::tarAndZip;
  };
  // 1 << 20 is 1,048,576 bytes, the size of each file in the case of three files that together
  // pass a bound.
  const std::string mebibyte(1 << 20, '\0');
  std::vector<ArchiveEntry> manyFiles;
  // 101 empty files, one more than the entry bound of 100 given in the "more entries than the
  // bound" case.
  for (int i = 0; i < 101; ++i) {
    manyFiles.push_back({"f" + std::to_string(i), "", Kind::file, "", 0644});
  }
  // Files of a mebibyte each that hold a byte: the bound counts what each header says it holds.
  std::vector<ArchiveEntry> sparseFiles;
  for (int i = 0; i < 5; ++i) {
    // Five such files state 5 MiB in all against a bound of 4 MiB, though each carries only a
    // byte. The case can pass only if the sizes in the headers are counted rather than the bytes
    // written.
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
       "The update holds an entry beneath a link: link/file.",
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
       "The update holds an entry beneath a file: Velmora.app/f/g.",
       {{"Velmora.app/f", "x", Kind::file, "", 0644},
        {"Velmora.app/f/g", "y", Kind::file, "", 0644}}},
      {"a file, then a folder deeper under its name",
       "The update holds an entry beneath a file: Velmora.app/f/g/h.",
       {{"Velmora.app/f", "x", Kind::file, "", 0644},
        {"Velmora.app/f/g/h/", "", Kind::folder, "", 0755}}},
      {"a hard link to no file named before it",
       "The update holds a hard link to no earlier file: Velmora.app/hard.",
       {{"Velmora.app/hard", "", Kind::hardlink, "Velmora.app/later"},
        {"Velmora.app/later", "x", Kind::file, "", 0644}},
       {},
       tarOnly},
      {"a hard link to a folder",
       "The update holds a hard link to no earlier file: Velmora.app/hard.",
       {{"Velmora.app/d/", "", Kind::folder, "", 0755},
        {"Velmora.app/hard", "", Kind::hardlink, "Velmora.app/d"}},
       {},
       tarOnly},
      {"a name longer than the disk takes",
       "The update could not be written to disk (File name too long).",
       {{"Velmora.app/" + std::string(300, 'n'), "x", Kind::file, "", 0644}}},
      {"a file in place of the top folder", "outside", {{".", "x", Kind::file, "", 0644}}},
      {"a file, then a hard link of its name",
       "more than once: a",
       {{"a", "x", Kind::file, "", 0644},
        {"b", "y", Kind::file, "", 0644},
        {"a", "", Kind::hardlink, "b"}},
       {},
       tarOnly},
  };
  // The tar.gz pass comes first for every case; a zip pass follows unless the case can only be
  // built as a tar.
  for (const Case& c : cases) {
    for (const bool tarGz : {true, false}) {
      if (!tarGz && c.formats == tarOnly) {
        continue;
      }
      SCOPED_TRACE(std::string(c.name) + (tarGz ? " in a tar.gz" : " in a zip"));
      fs::remove_all(into());
      fs::create_directories(into());
      // A case's bounds go in as given, so the default bounds apply to every case that states
      // none.
      const Unpacked unpacked = unpack(testing::makeArchive(c.entries, tarGz), c.bounds);
      EXPECT_FALSE(unpacked.ok);
      EXPECT_FALSE(unpacked.refusal.empty());
      // A substring match, so a case may name only the telling part of the refusal, such as "link"
      // or "outside".
      EXPECT_NE(unpacked.refusal.find(c.reason), std::string::npos) << unpacked.refusal;
      // The hidden folder the update is unpacked in means nothing to the user.
      EXPECT_EQ(unpacked.refusal.find(folder_.path().filename().string()), std::string::npos)
          << unpacked.refusal;
      // With default bounds this only checks that what was written stays within the default byte
      // bound; with bounds such as {1 << 20}, the 16 MiB of zeros must stop at or under 1 MiB.
      EXPECT_LE(bytesUnder(into()), c.bounds.bytes);
      // "../outside.txt" would resolve to the fixture's folder, one level above the target.
      EXPECT_FALSE(fs::exists(folder_.path() / "outside.txt"));
      // Written through the link "link", the entry "link/file" would land here, under the real
      // folder "dir".
      EXPECT_FALSE(fs::exists(into() / "dir/file"));
    }
  }
}

// Entries reach the unpacker before the folders that hold them. A folder entry for a folder that
// its contents have already made must be taken, not refused as a name given twice.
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
    // folderContents lists each path with its content after a colon, folders with none.
    EXPECT_EQ(testing::folderContents(into()),
              "Velmora.app/: \nVelmora.app/Contents/: \n"
              "Velmora.app/Contents/Info.plist: x\n");
  }
}

// The names of the folder's entries, as the bytes the file system holds.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Builds the value from the highest byte down, so the first byte ends up lowest. For example,
// bytes 0x34 then 0x12 with size 2 read as 0x1234.
std::uint32_t littleEndianAt(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The zip with the flag that marks its names as UTF-8 taken off every entry, in the central
// directory and in the local headers, the names' bytes left as they are: a zip from a maker that
// writes UTF-8 names without saying so.
std::string withoutUtf8Flags(std::string zip) {
  constexpr char utf8Flag = 0x08;  // bit 11 of the flags, in their second byte
  // The end record of the zip is searched for from the back. From it come the number of entries
  // and where the central directory starts.
  const std::size_t end = zip.rfind("PK\x05\x06");
  const std::uint32_t count = littleEndianAt(zip, end + 10, 2);
  std::size_t central = littleEndianAt(zip, end + 16, 4);
  int marked = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Counts the records that carried the flag, so the test fails if the maker wrote none and
    // stripping it would prove nothing.
    marked += (zip[central + 9] & utf8Flag) != 0;
    zip[central + 9] = static_cast<char>(zip[central + 9] & ~utf8Flag);
    // Each central record points to its entry's local header, whose copy of the flags must be
    // cleared as well.
    const std::size_t local = littleEndianAt(zip, central + 42, 4);
    zip[local + 7] = static_cast<char>(zip[local + 7] & ~utf8Flag);
    // Steps to the next central record: its fixed part plus the lengths of its name, extra field
    // and comment.
    central += 46 + littleEndianAt(zip, central + 28, 2) + littleEndianAt(zip, central + 30, 2) +
               littleEndianAt(zip, central + 32, 2);
  }
  EXPECT_GT(marked, 0) << "no name was marked as UTF-8";
  return zip;
}

// Each name goes into a file and into a link whose target is that name, and in tars also into a
// hard link. The target folder must then hold the names with the bytes the archive gave them,
// composed only where libarchive is told the names are UTF-8.
TEST_F(ArchiveUnpackerTest, UnpacksNamesBeyondAsciiAsTheBytesTheArchiveHolds) {
  enum class Form { paxTarGz, gnuTarGz, zipMarkedUtf8, zipUnmarked };
  struct Format {
    const char* name;
    Form form;
    // libarchive composes (NFC) a name it reads as UTF-8 text, where the archive says it is.
    bool composesUtf8;
  };
  const std::vector<Format> formats{{"pax tar.gz", Form::paxTarGz, true},
                                    {"GNU tar.gz", Form::gnuTarGz, false},
                                    {"zip marked UTF-8", Form::zipMarkedUtf8, true},
                                    {"zip unmarked", Form::zipUnmarked, false}};
  struct Name {
    const char* what;
    std::string bytes;
    std::string composed;
  };
  const std::vector<Name> names{
      {"Latin", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
      {"Japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt",
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt"},
      {"decomposed", "cafe\xcc\x81.txt", "caf\xc3\xa9.txt"},
  };
  const std::string resources = "Velmora.app/Contents/Resources/";
  for (const Format& format : formats) {
    for (const Name& name : names) {
      SCOPED_TRACE(std::string(name.what) + " name in a " + format.name);
      auto entries = testing::bundleEntries("com.velmora.Velmora", "120", "1.2");
      entries.push_back({resources + name.bytes, "text", Kind::file, "", 0644});
      // The link's target is the bare name, so it resolves beside the link. Its read-back value is
      // checked against the same landed spelling.
      entries.push_back({resources + "link-" + name.bytes, "", Kind::symlink, name.bytes, 0777});
      const bool tar = format.form == Form::paxTarGz || format.form == Form::gnuTarGz;
      // Hard links are added only for the two tar forms, as a zip holds none.
      if (tar) {
        entries.push_back(
            {resources + "hard-" + name.bytes, "", Kind::hardlink, resources + name.bytes, 0644});
      }
      // Both zip forms are built as a marked zip; the unmarked one has its flags cleared
      // afterwards.
      const std::string archive = testing::makeArchive(
          entries, format.form == Form::paxTarGz   ? testing::ArchiveFormat::paxTarGz
                   : format.form == Form::gnuTarGz ? testing::ArchiveFormat::gnuTarGz
                                                   : testing::ArchiveFormat::zip);
      fs::remove_all(into());
      fs::create_directories(into());
      const Unpacked unpacked =
          unpack(format.form == Form::zipUnmarked ? withoutUtf8Flags(archive) : archive);
      EXPECT_TRUE(unpacked.ok) << unpacked.refusal;
      if (!unpacked.ok) {
        continue;
      }
      // In the composing formats, the decomposed name and the Latin one land under the same bytes.
      const std::string landed = format.composesUtf8 ? name.composed : name.bytes;
      std::set<std::string> expected{"readme.txt", landed, "link-" + landed};
      if (tar) {
        expected.insert("hard-" + landed);
      }
      EXPECT_EQ(namesIn(into() / resources), expected);
      EXPECT_EQ(fs::read_symlink(into() / resources / ("link-" + landed)), fs::path(landed));
    }
  }
}

TEST_F(ArchiveUnpackerTest, TakesAnEntryOfTheTopFolderItselfAsTheFolderItUnpacksInto) {
  // As `tar -C folder -czf update.tgz .` writes it: the top first, everything under "./".
  auto entries = testing::bundleEntries("com.velmora.Velmora", "120", "1.2", "./Velmora.app");
  // The top entry goes first, as tar writes it. Its mode is 0700, and what the fixture compares is
  // what writeEntries makes of that entry.
  entries.insert(entries.begin(), {"./", "", Kind::folder, "", 0700});
  for (const bool tarGz : {true, false}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    expectUnpacksAsWritten(entries, tarGz);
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
  // The one file's local header starts the zip, so its size fields sit at fixed offsets from 0.
  // The central header has to be found by its signature.
  const std::size_t central = zip.find("PK\x01\x02");
  // The offset set in every case is the size of the data once uncompressed; the one set only with
  // compressedToo is the size as held.
  put(22, size);
  put(central + 24, size);
  if (compressedToo) {
    put(18, size);
    put(central + 20, size);
  }
  return zip;
}

// The entry holds 1000 bytes while its headers are made to say 10, stored or deflated, and with or
// without the compressed size changed too. Each must be refused with the one damaged-archive
// message, and no more than the stated 10 bytes may have been written.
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
    // The third argument chooses a stored entry over a compressed one, as the case names say.
    const std::string zip = testing::makeArchive(entries, false, c.stored);
    const Unpacked unpacked = unpack(withStatedSize(zip, 10, c.compressedSizeToo));
    EXPECT_FALSE(unpacked.ok);
    EXPECT_EQ(unpacked.refusal, "The update's archive is damaged.");
    EXPECT_LE(bytesUnder(into()), 10u);
  }
}

TEST_F(ArchiveUnpackerTest, RefusesATruncatedOrCorruptedArchiveAsDamaged) {
  // Bytes that do not compress, so that the archive cut short ends inside them.
  std::mt19937 random(7);
  std::string noise(1 << 16, '\0');
  for (char& byte : noise) {
    byte = static_cast<char>(random());
  }
  auto entries = testing::bundleEntries("com.velmora.Velmora", "120", "1.2");
  entries.push_back(
      {"Velmora.app/Contents/Resources/caf\xc3\xa9.bin", noise, Kind::file, "", 0644});
  // The zip is stored, so the noise sits in it byte for byte and can be found by searching for it.
  const std::string zip = testing::makeArchive(entries, testing::ArchiveFormat::zip, true);
  std::string corrupted = zip;
  // Flips the lowest bit of one byte in the middle of the stored data, leaving every header as it
  // was.
  corrupted[zip.find(noise) + noise.size() / 2] ^= 1;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string pax = testing::makeArchive(entries, testing::ArchiveFormat::paxTarGz);
  const std::string gnu = testing::makeArchive(entries, testing::ArchiveFormat::gnuTarGz);
  // Cutting the last 1000 bytes off each tar.gz leaves the stream ending inside the noise file,
  // without its tail.
  for (const Case& c : std::vector<Case>{{"pax tar.gz cut short", pax.substr(0, pax.size() - 1000)},
                                         {"GNU tar.gz cut short", gnu.substr(0, gnu.size() - 1000)},
                                         {"zip with a changed byte", corrupted}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(into());
    fs::create_directories(into());
    const Unpacked unpacked = unpack(c.bytes);
    EXPECT_FALSE(unpacked.ok);
    EXPECT_EQ(unpacked.refusal, "The update's archive is damaged.");
  }
}

TEST_F(ArchiveUnpackerTest, RefusesWhatIsNotAWholeArchive) {
  const std::string archive =
      testing::makeArchive(testing::bundleEntries("com.velmora.Velmora", "120", "1.2"));
  // An empty input, a zip signature followed by text that is not an archive, and half of a real
  // archive. None may be taken.
  for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 not really"),
                                   archive.substr(0, archive.size() / 2)}) {
    fs::remove_all(into());
    fs::create_directories(into());
    // The loop has no trace, so the input's size tells which of the three failed.
    EXPECT_FALSE(unpack(bytes).ok) << bytes.size();
  }
}

}  // namespace
}  // namespace velmora::desktop
