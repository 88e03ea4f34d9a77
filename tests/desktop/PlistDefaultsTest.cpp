#include "desktop/PlistDefaults.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

PropertyDate someDate(std::chrono::milliseconds afterEpoch) {
  return PropertyDate(std::chrono::duration_cast<PropertyDate::duration>(afterEpoch));
}

class PlistDefaultsTest : public ::testing::Test {
 protected:
  PlistDefaults reopened() const { return PlistDefaults(folder.path(), "com.velmora.test"); }
  fs::path file() const { return folder.path() / "com.velmora.test.plist"; }

  testing::TemporaryFolder folder;
};

struct Kept {
  const char* name;
  friend void PrintTo(const Kept& shown, std::ostream* out) { *out << shown.name; }
  PropertyValue value;
};

const Kept keptValues[] = {
    {"True", {true}},
    {"False", {false}},
    {"Negative", {std::int64_t{-5}}},
    {"Largest", {std::numeric_limits<std::int64_t>::max()}},
    {"Smallest", {std::numeric_limits<std::int64_t>::min()}},
    {"Real", {2.5}},
    {"Text", {std::string("Rotate Right by 90° … ‑")}},
    {"EmptyText", {std::string()}},
    {"RecentDate", {someDate(1'717'171'717'123ms)}},
    {"DateBefore2001", {someDate(-1'234'567'891ms)}},
    {"Data", {PropertyData{0, 1, 0, 255, '{', '}'}}},
    {"Array", {PropertyArray{{std::string("a")}, {std::int64_t{1}}, {PropertyArray{}}}}},
    {"Dictionary",
     {PropertyDictionary{{"2024-03-09", {true}},
                         {"nested", {PropertyDictionary{{"x", {PropertyData{7}}}}}}}}},
};

class PlistDefaultsKeeps : public PlistDefaultsTest, public ::testing::WithParamInterface<Kept> {};

TEST_P(PlistDefaultsKeeps, EachKindOfValueAcrossRelaunches) {
  reopened().set("value", GetParam().value);
  EXPECT_EQ(reopened().object("value"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, PlistDefaultsKeeps, ::testing::ValuesIn(keptValues),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlistDefaultsTest, TypedReadsGiveNothingForAnotherKind) {
  PlistDefaults defaults = reopened();
  defaults.set("text", {std::string("2024-03-09")});
  defaults.set("number", {std::int64_t{1}});
  defaults.set("truth", {true});
  EXPECT_EQ(defaults.string("text"), "2024-03-09");
  EXPECT_EQ(defaults.date("text"), std::nullopt);
  EXPECT_EQ(defaults.data("text"), std::nullopt);
  EXPECT_EQ(defaults.boolean("number"), std::nullopt);
  EXPECT_EQ(defaults.real("number"), std::nullopt);
  EXPECT_EQ(defaults.integer("truth"), std::nullopt);
  EXPECT_EQ(defaults.dictionary("absent"), std::nullopt);
}

TEST_F(PlistDefaultsTest, RemovingAndReplacingLast) {
  {
    PlistDefaults defaults = reopened();
    defaults.set("kept", {std::int64_t{1}});
    defaults.set("kept", {std::int64_t{2}});
    defaults.set("gone", {true});
    defaults.remove("gone");
  }
  PlistDefaults defaults = reopened();
  EXPECT_EQ(defaults.integer("kept"), 2);
  EXPECT_EQ(defaults.object("gone"), std::nullopt);
}

TEST_F(PlistDefaultsTest, KeepsDatesToTheMillisecondAsARelaunchReadsThem) {
  PlistDefaults defaults = reopened();
  PropertyDate precise = someDate(1'717'171'717'123ms) + 456789ns;
  defaults.set("date", {precise});
  EXPECT_EQ(defaults.date("date"), someDate(1'717'171'717'123ms));
  EXPECT_EQ(reopened().date("date"), someDate(1'717'171'717'123ms));
}

TEST_F(PlistDefaultsTest, MendsTextThatIsNotUtf8InsteadOfLosingTheFile) {
  reopened().set("text", {std::string("caf\xc3\xa9 \xff end")});
  reopened().set("other", {true});
  PlistDefaults defaults = reopened();
  EXPECT_EQ(defaults.string("text"), "café \xEF\xBF\xBD end");
  EXPECT_EQ(defaults.boolean("other"), true);
}

TEST_F(PlistDefaultsTest, SetsAnUnreadableFileAsideAndStartsEmpty) {
  for (const std::string broken : {"not a property list", "", "bplist00\x01\x02"}) {
    std::ofstream(file(), std::ios::binary) << broken;
    PlistDefaults defaults = reopened();
    EXPECT_EQ(defaults.object("anything"), std::nullopt);
    EXPECT_EQ(contentsOf(file().string() + ".unreadable"), broken);
    EXPECT_FALSE(fs::exists(file()));
    defaults.set("fresh", {true});
    EXPECT_EQ(reopened().boolean("fresh"), true);
  }
}

TEST_F(PlistDefaultsTest, SetsAsideAFileWhoseRootIsNotADictionary) {
  std::ofstream(file()) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><string>x</string></array></plist>)";
  EXPECT_EQ(reopened().object("x"), std::nullopt);
  EXPECT_TRUE(fs::exists(file().string() + ".unreadable"));
}

// The store is written through a new file: making the process unable to write more than a few
// bytes to a file stops it in the middle of writing the new one.
constexpr rlim_t smallFileLimit = 4096;

void limitFileSize() {
  rlimit limit{smallFileLimit, smallFileLimit};
  setrlimit(RLIMIT_FSIZE, &limit);
}

class PlistDefaultsInterrupted : public PlistDefaultsTest {
 protected:
  void SetUp() override {
    PlistDefaults defaults = reopened();
    defaults.set("before", {std::string("kept")});
    before = contentsOf(file());
    ASSERT_LT(before.size(), smallFileLimit);
  }
  void writeLargeValue() const { reopened().set("large", {PropertyData(64 * 1024, 7)}); }

  std::string before;
};

TEST_F(PlistDefaultsInterrupted, AKillMidWriteLeavesThePreviousFileWhole) {
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);  // the limit kills the process mid-write
        limitFileSize();
        writeLargeValue();
      },
      ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(contentsOf(file()), before);
  EXPECT_EQ(reopened().string("before"), "kept");
}

TEST_F(PlistDefaultsInterrupted, AFullDiskLeavesThePreviousFileWholeAndNoPartialFile) {
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);  // the limit makes the write fail instead
        limitFileSize();
        writeLargeValue();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contentsOf(file()), before);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"com.velmora.test.plist"});
}

struct FolderCase {
  const char* name;
  friend void PrintTo(const FolderCase& shown, std::ostream* out) { *out << shown.name; }
  std::optional<std::string> configuration;
  std::string expected;  // under "/home/user"
};

const FolderCase folderCases[] = {
    {"ConfigurationHome", "/elsewhere/config", "/elsewhere/config/velmora"},
    {"RelativeConfigurationHomeIsIgnored", "config", "/home/user/.config/velmora"},
    {"NoConfigurationHome", std::nullopt, "/home/user/.config/velmora"},
};

class PlistDefaultsFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PlistDefaultsFolder, IsTheUsersConfigurationFolder) {
  testing::ScopedEnvironment home("HOME", "/home/user");
  testing::ScopedEnvironment configuration("XDG_CONFIG_HOME", GetParam().configuration);
  EXPECT_EQ(PlistDefaults::standardFolder(), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Environment, PlistDefaultsFolder, ::testing::ValuesIn(folderCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::desktop
