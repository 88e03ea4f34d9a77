#include "desktop/PlistDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "desktop/PlistCodec.h"
#include "desktop/sim/ManualRunLoop.h"
#include "support/BinaryPlist.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::binaryList;
using testing::reference;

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
    // Lengths and numbers past each width the binary form gives them.
    {"LongTexts",
     {PropertyArray{{std::string(15, 'a')},
                    {std::string(70'000, 'b')},
                    {std::string("Größe")},
                    {std::string("emoji \xF0\x9F\x98\x80 and more than fifteen")}}}},
    {"LongData", {PropertyData(300, 0xA5)}},
    {"IntegersOfEachWidth",
     {PropertyArray{{std::int64_t{255}},
                    {std::int64_t{256}},
                    {std::int64_t{65'535}},
                    {std::int64_t{65'536}},
                    {std::int64_t{4'294'967'295}},
                    {std::int64_t{4'294'967'296}},
                    {std::int64_t{-1}}}}},
    {"ArrayNamingMoreThan255Objects", {PropertyArray(300, PropertyValue{std::int64_t{7}})}},
    {"DictionaryOfSixteenKeys", {[] {
       PropertyDictionary keys;
       for (int i = 0; i < 16; ++i) {
         keys.emplace("key " + std::to_string(i), PropertyValue{std::int64_t{i}});
       }
       return keys;
     }()}},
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

TEST_F(PlistDefaultsTest, SetsEachUnreadableFileAsideUnderANameOfItsOwnAndStartsEmpty) {
  const std::pair<std::string, std::string> setAside[] = {
      {"not a property list", "com.velmora.test.plist.unreadable"},
      {"", "com.velmora.test.plist.unreadable-2"},
      {"bplist00\x01\x02", "com.velmora.test.plist.unreadable-3"},
  };
  for (const auto& [broken, name] : setAside) {
    std::ofstream(file(), std::ios::binary) << broken;
    PlistDefaults defaults = reopened();
    EXPECT_EQ(defaults.object("anything"), std::nullopt);
    EXPECT_FALSE(fs::exists(file()));
    defaults.set("fresh", {true});
    EXPECT_EQ(reopened().boolean("fresh"), true);
  }
  for (const auto& [broken, name] : setAside) {
    EXPECT_EQ(contentsOf(folder.path() / name), broken) << name;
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
  EXPECT_EQ(namesIn(folder.path()),
            (std::vector<std::string>{"com.velmora.test.plist", "com.velmora.test.plist.lock"}));
}

TEST_F(PlistDefaultsInterrupted, TheNextWriteRemovesTheNewFileOfAKilledWriter) {
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        limitFileSize();
        writeLargeValue();
      },
      ::testing::KilledBySignal(SIGXFSZ), "");
  ASSERT_EQ(namesIn(folder.path()).size(), 3u) << "the killed writer's file is there";
  std::ofstream(folder.path() / "com.velmora.other.plist.writing-1-abcdef") << "another domain's";
  reopened().set("after", {true});
  EXPECT_EQ(namesIn(folder.path()),
            (std::vector<std::string>{"com.velmora.other.plist.writing-1-abcdef",
                                      "com.velmora.test.plist", "com.velmora.test.plist.lock"}));
  EXPECT_EQ(reopened().string("before"), "kept");
}

TEST_F(PlistDefaultsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  reopened().set("usageInstall", {std::string("kept id")});
  const std::string before = contentsOf(file());
  fs::permissions(file(), fs::perms::none);
  fs::permissions(folder.path(), fs::perms::all);
  auto changeAsAnotherUser = [this] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) {  // root reads every file
      std::_Exit(2);
    }
    PlistDefaults defaults = reopened();
    defaults.set("sendsUsage", {false});
    defaults.set("usageQueue", {PropertyData{'[', ']'}});
    const bool keptInMemory = defaults.boolean("sendsUsage") == false &&
                              defaults.data("usageQueue") == PropertyData{'[', ']'};
    std::_Exit(keptInMemory ? 0 : 1);
  };
  EXPECT_EXIT(changeAsAnotherUser(), ::testing::ExitedWithCode(0),
              "^velmora: cannot read the settings file [^\n]*com\\.velmora\\.test\\.plist "
              "\\(Permission denied\\)[^\n]*\n$");
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contentsOf(file()), before);
  EXPECT_EQ(reopened().string("usageInstall"), "kept id");
}

// A settings file that cannot be kept as it should: what the store says on standard error (once,
// whatever the number of changes), and what becomes of the file. The changes are made in a child
// process that the folder's permissions hold: as root, the child runs as another user who owns the
// folder.
struct Trouble {
  const char* name;
  friend void PrintTo(const Trouble& shown, std::ostream* out) { *out << shown.name; }
  std::function<void(const fs::path& file)> before;
  bool readOnlyFolder;
  std::function<void(PlistDefaults& defaults, const fs::path& folder)> changes;
  const char* said;  // all of standard error
  std::function<void(const fs::path& file)> after;
};

constexpr uid_t anotherUser = 65534;

void setSome(PlistDefaults& defaults, const fs::path&) {
  defaults.set("letterSize", {std::string("large")});
  defaults.set("controlKeysAsOnWindows", {true});
  defaults.set("earlyQuitAsked", {true});
}

void writeKept(const fs::path& file) {
  PlistDefaults(file.parent_path(), "com.velmora.test").set("kept", {std::string("before")});
}

constexpr const char* damagedSaid =
    "^velmora: the settings file [^\n]*/com\\.velmora\\.test\\.plist is damaged; it was set aside "
    "as [^\n]*/com\\.velmora\\.test\\.plist\\.unreadable, [^\n]*\n$";

void writeDamaged(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << "not a property list";
}

// About 2 KB whose tree holds 250,002 values.
void writePastTheBound(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << testing::arrayNamedOver(500, 499);
}

const Trouble troubles[] = {
    {"ReadOnlyFolder", writeKept, true, setSome,
     "^velmora: cannot write the settings file [^\n]*/com\\.velmora\\.test\\.plist \\(Permission "
     "denied\\); [^\n]*\n$",
     [](const fs::path& file) {
       PlistDefaults defaults(file.parent_path(), "com.velmora.test");
       EXPECT_EQ(defaults.string("kept"), "before");
       EXPECT_EQ(defaults.object("letterSize"), std::nullopt);
     }},
    {"ReadOnlyFolderWritableAgain", writeKept, true,
     [](PlistDefaults& defaults, const fs::path& folder) {
       defaults.set("letterSize", {std::string("large")});
       fs::permissions(folder, fs::perms::owner_all);
       defaults.set("controlKeysAsOnWindows", {true});
     },
     "^velmora: cannot write the settings file [^\n]*\n$",
     [](const fs::path& file) {
       PlistDefaults defaults(file.parent_path(), "com.velmora.test");
       EXPECT_EQ(defaults.string("letterSize"), "large") << "the change that failed comes later";
       EXPECT_EQ(defaults.boolean("controlKeysAsOnWindows"), true);
       EXPECT_EQ(defaults.string("kept"), "before");
     }},
    {"DamagedFile", writeDamaged, false, setSome, damagedSaid,
     [](const fs::path& file) {
       EXPECT_EQ(contentsOf(file.string() + ".unreadable"), "not a property list");
       EXPECT_EQ(PlistDefaults(file.parent_path(), "com.velmora.test").string("letterSize"),
                 "large");
     }},
    // Another program puts a damaged file in place again, and again: each is set aside too, and
    // what the program held written back; that is said once.
    {"DamagedFileAgain", writeDamaged, false,
     [](PlistDefaults& defaults, const fs::path& folder) {
       defaults.set("letterSize", {std::string("large")});
       writeDamaged(folder / "com.velmora.test.plist");
       defaults.set("controlKeysAsOnWindows", {true});
       writeDamaged(folder / "com.velmora.test.plist");
       defaults.set("controlKeysAsOnWindows", {false});
     },
     "^velmora: the settings file [^\n]*/com\\.velmora\\.test\\.plist is damaged; it was set "
     "aside as [^\n]*/com\\.velmora\\.test\\.plist\\.unreadable, and the program goes on "
     "without the settings it held\n"
     "velmora: the settings file [^\n]*/com\\.velmora\\.test\\.plist is damaged; it was set "
     "aside as [^\n]*/com\\.velmora\\.test\\.plist\\.unreadable-2, and the settings the "
     "program held were written back in its place\n$",
     [](const fs::path& file) {
       EXPECT_EQ(contentsOf(file.string() + ".unreadable-3"), "not a property list");
       PlistDefaults relaunched(file.parent_path(), "com.velmora.test");
       EXPECT_EQ(relaunched.string("letterSize"), "large");
       EXPECT_EQ(relaunched.boolean("controlKeysAsOnWindows"), false);
     }},
    {"DamagedFileInReadOnlyFolder", writeDamaged, true, setSome,
     "^velmora: the settings file [^\n]*/com\\.velmora\\.test\\.plist is damaged and cannot be set "
     "aside \\(Permission denied\\); [^\n]*\n$",
     [](const fs::path& file) {
       EXPECT_EQ(contentsOf(file), "not a property list");
       EXPECT_FALSE(fs::exists(file.string() + ".unreadable"));
     }},
    {"FilePastTheBoundInReadOnlyFolder", writePastTheBound, true, setSome,
     "^velmora: the settings file [^\n]*/com\\.velmora\\.test\\.plist holds more than 50,000 "
     "values or 4 MiB of text and data and cannot be set aside \\(Permission denied\\); it is "
     "left as it is, and changes are kept only until the program quits\n$",
     [](const fs::path& file) {
       EXPECT_EQ(contentsOf(file), testing::arrayNamedOver(500, 499));
       EXPECT_FALSE(fs::exists(file.string() + ".unreadable"));
     }},
    {"FolderInPlaceOfTheFile", [](const fs::path& file) { fs::create_directory(file); }, false,
     setSome,
     "^velmora: cannot read the settings file [^\n]*/com\\.velmora\\.test\\.plist \\(it is a "
     "folder, not a file\\); [^\n]*\n$",
     [](const fs::path& file) {
       EXPECT_TRUE(fs::is_directory(file));
       EXPECT_TRUE(fs::is_empty(file));
     }},
};

class PlistDefaultsTrouble : public PlistDefaultsTest,
                             public ::testing::WithParamInterface<Trouble> {};

TEST_P(PlistDefaultsTrouble, IsSaidOnceWithThePathOfTheFile) {
  GetParam().before(file());
  if (::geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), anotherUser, anotherUser), 0);
    }
    ASSERT_EQ(::chown(folder.path().c_str(), anotherUser, anotherUser), 0);
  }
  auto changeInTheChild = [this] {
    if (::geteuid() == 0 && (::setgid(anotherUser) != 0 || ::setuid(anotherUser) != 0)) {
      std::_Exit(2);
    }
    if (GetParam().readOnlyFolder) {
      fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    PlistDefaults defaults = reopened();
    GetParam().changes(defaults, folder.path());
    // Kept for the run whatever became of the file.
    std::_Exit(defaults.string("letterSize") == "large" ? 0 : 1);
  };
  EXPECT_EXIT(changeInTheChild(), ::testing::ExitedWithCode(0), GetParam().said);
  fs::permissions(folder.path(), fs::perms::owner_all);
  GetParam().after(file());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlistDefaultsTrouble, ::testing::ValuesIn(troubles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlistDefaultsTest, TwoStoresOfOneDomainKeepEachOthersChanges) {
  PlistDefaults first = reopened();
  PlistDefaults second = reopened();
  first.set("first", {std::int64_t{1}});
  second.set("second", {std::int64_t{2}});
  first.remove("absent");
  EXPECT_EQ(first.integer("second"), 2) << "reads see the other's writes";
  second.remove("first");
  EXPECT_EQ(first.integer("first"), std::nullopt);
  PlistDefaults relaunched = reopened();
  EXPECT_EQ(relaunched.integer("second"), 2);
}

// Counts the events of one kind on the settings file: IN_MOVED_TO, the times a new file is put in
// place (every write makes a new file and renames it over the settings file), or IN_OPEN, the
// times it is opened to be read. Creations and closings are watched too: the kernel folds an event
// into the one before it when the two look alike, and they keep the counted ones apart.
class EventsSeen {
 public:
  EventsSeen(const fs::path& file, std::uint32_t counted)
      : name_(file.filename().string()),
        counted_(counted),
        descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(descriptor_, file.parent_path().c_str(),
                        counted | IN_CREATE | IN_CLOSE_NOWRITE);
  }
  ~EventsSeen() { ::close(descriptor_); }
  EventsSeen(const EventsSeen&) = delete;
  EventsSeen& operator=(const EventsSeen&) = delete;

  int count() {
    alignas(inotify_event) char buffer[4096];
    ssize_t size = 0;
    while ((size = ::read(descriptor_, buffer, sizeof buffer)) > 0) {
      for (const char* at = buffer; at < buffer + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        count_ += (event->mask & counted_) && event->len > 0 && name_ == event->name;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count_;
  }

 private:
  std::string name_;
  std::uint32_t counted_;
  int descriptor_;
  int count_ = 0;
};

class WritesSeen : public EventsSeen {
 public:
  explicit WritesSeen(const fs::path& file) : EventsSeen(file, IN_MOVED_TO) {}
};

// The store reads the file again only when something else has replaced it since the store last
// read or wrote it.
TEST_F(PlistDefaultsTest, ReadsNoFileItReadOrWroteItselfAgain) {
  reopened().set("kept", {std::int64_t{1}});
  EventsSeen reads(file(), IN_OPEN);
  ManualRunLoop loop;
  PlistDefaults defaults(folder.path(), "com.velmora.test", loop);
  EXPECT_EQ(reads.count(), 1);
  for (std::int64_t turn = 0; turn < 3; ++turn) {
    defaults.set("turn", {turn});
    loop.runPending();
    EXPECT_EQ(defaults.integer("kept"), 1);
  }
  EXPECT_EQ(reads.count(), 1);
  reopened().set("other", {true});
  const int readsByAnother = reads.count();
  defaults.set("turn", {std::int64_t{3}});
  loop.runPending();
  EXPECT_EQ(reads.count(), readsByAnother + 1);
  EXPECT_EQ(defaults.boolean("other"), true);
  EXPECT_EQ(reads.count(), readsByAnother + 1);
  EXPECT_EQ(reopened().integer("turn"), 3);
}

// The changes made in one turn of the main loop are written together once the turn is over; the
// store's reads see them at once.
TEST_F(PlistDefaultsTest, TheChangesOfOneTurnAreWrittenTogether) {
  ManualRunLoop loop;
  WritesSeen writes(file());
  PlistDefaults defaults(folder.path(), "com.velmora.test", loop);
  defaults.set("welcomeDue", {true});
  defaults.set("usageRunning", {true});
  defaults.set("usageLaunched", {someDate(1'717'171'717'000ms)});
  defaults.remove("usageAlive");
  EXPECT_EQ(defaults.boolean("welcomeDue"), true);
  EXPECT_EQ(writes.count(), 0);
  loop.runPending();
  EXPECT_EQ(writes.count(), 1);
  EXPECT_EQ(reopened().date("usageLaunched"), someDate(1'717'171'717'000ms));

  defaults.set("usageAlive", {someDate(1'717'171'727'000ms)});
  defaults.set("usageAlivePermission", {false});
  loop.runPending();
  EXPECT_EQ(writes.count(), 2);
  EXPECT_EQ(reopened().boolean("usageAlivePermission"), false);
}

// How a run ends: the program asks for what is pending to be written, or the store goes.
struct RunEnd {
  const char* name;
  friend void PrintTo(const RunEnd& shown, std::ostream* out) { *out << shown.name; }
  std::function<void(std::unique_ptr<PlistDefaults>& defaults)> end;
};

const RunEnd runEnds[] = {
    {"WritingWhatIsPending", [](auto& defaults) { defaults->writePending(); }},
    {"TheStoreGoing", [](auto& defaults) { defaults.reset(); }},
};

class PlistDefaultsRunEnd : public PlistDefaultsTest,
                            public ::testing::WithParamInterface<RunEnd> {};

// The changes still pending at the end of the run are written then, once: the turn's write that
// was due finds nothing left.
TEST_P(PlistDefaultsRunEnd, WritesWhatIsPendingOnce) {
  ManualRunLoop loop;
  WritesSeen writes(file());
  auto defaults = std::make_unique<PlistDefaults>(folder.path(), "com.velmora.test", loop);
  defaults->set("usageRunning", {false});
  defaults->set("usageQueue", {PropertyData{'[', ']'}});
  GetParam().end(defaults);
  EXPECT_EQ(writes.count(), 1);
  loop.runPending();
  EXPECT_EQ(writes.count(), 1);
  EXPECT_EQ(reopened().boolean("usageRunning"), false);
  EXPECT_EQ(reopened().data("usageQueue"), (PropertyData{'[', ']'}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlistDefaultsRunEnd, ::testing::ValuesIn(runEnds),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlistDefaultsTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int writers = 2;
  constexpr int changesEach = 20;
  std::vector<pid_t> children;
  for (int writer = 0; writer < writers; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlistDefaults defaults = reopened();
      for (int change = 0; change < changesEach; ++change) {
        defaults.set("writer" + std::to_string(writer) + "." + std::to_string(change), {true});
      }
      std::_Exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PlistDefaults defaults = reopened();
  for (int writer = 0; writer < writers; ++writer) {
    for (int change = 0; change < changesEach; ++change) {
      EXPECT_EQ(defaults.boolean("writer" + std::to_string(writer) + "." + std::to_string(change)),
                true);
    }
  }
}

TEST_F(PlistDefaultsTest, AValueTooDeepToReadBackIsNotKept) {
  PropertyValue deep{PropertyArray{}};
  for (int level = 0; level < 200; ++level) {
    deep = PropertyValue{PropertyArray{std::move(deep)}};
  }
  PlistDefaults defaults = reopened();
  defaults.set("deep", deep);
  defaults.set("other", {true});
  EXPECT_EQ(defaults.object("deep"), std::nullopt);
  EXPECT_EQ(reopened().boolean("other"), true) << "the file stays readable";
}

// {"k": element} in the XML form.
std::string xmlWith(const std::string& element) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>k</key>" +
         element + "</dict></plist>";
}

// A dictionary holding arrays nested `depth` deep under the key "k".
std::string deeplyNestedBinary(std::uint32_t depth) {
  std::vector<std::string> objects{"\xD1" + reference(1) + reference(2), "\x51k"};
  for (std::uint32_t level = 0; level + 1 < depth; ++level) {
    objects.push_back("\xA1" + reference(3 + level));
  }
  objects.push_back("\xA0");
  return binaryList(objects);
}

std::string deeplyNestedText(int depth) {
  std::string arrays;
  for (int level = 0; level < depth; ++level) {
    arrays += "<array>";
  }
  for (int level = 0; level < depth; ++level) {
    arrays += "</array>";
  }
  return xmlWith(arrays);
}

struct BrokenFile {
  const char* name;
  friend void PrintTo(const BrokenFile& shown, std::ostream* out) { *out << shown.name; }
  std::string contents;
  bool pastTheBound = false;  // else damaged
};

const BrokenFile brokenFiles[] = {
    {"KeyOfUtf16WithNul",
     binaryList({"\xD1" + reference(1) + reference(2), std::string("\x63\0a\0\0\0b", 7), "\x09"})},
    {"KeyOfAsciiWithNul", binaryList({"\xD1" + reference(1) + reference(2),
                                      std::string("\x53"
                                                  "a\0b",
                                                  4),
                                      "\x09"})},
    {"ArraysNestedBinary", deeplyNestedBinary(100'000)},
    {"ArraysNestedText", deeplyNestedText(100'000)},
    {"ArrayHoldingItself",
     binaryList({"\xD1" + reference(1) + reference(2), "\x51k", "\xA1" + reference(2)})},
    {"ReferenceOutsideTheFile", binaryList({"\xD1" + reference(1) + reference(9), "\x51k"})},
    // One object named from many places, whose tree would be far larger than the file.
    {"ArraysSharedFourteenFold", testing::arraysSharedOver(14, 5), true},
    {"ArraysSharedFourteenFoldDeeper", testing::arraysSharedOver(14, 12), true},
    {"TextNamedManyTimes", testing::textNamedOver(20'000, 4'000), true},
    // About 2 KB whose tree holds 250,002 values.
    {"ArrayNamedFromFiveHundredPlaces", testing::arrayNamedOver(500, 499), true},
};

class PlistDefaultsBroken : public PlistDefaultsTest,
                            public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(PlistDefaultsBroken, IsSetAsideWithoutStoppingTheProgram) {
  std::ofstream(file(), std::ios::binary) << GetParam().contents;
  ::testing::internal::CaptureStderr();
  PlistDefaults defaults = reopened();
  EXPECT_EQ(defaults.object("k"), std::nullopt);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "velmora: the settings file " + file().string() +
          (GetParam().pastTheBound ? " holds more than 50,000 values or 4 MiB of text and data"
                                   : " is damaged") +
          "; it was set aside as " + file().string() +
          ".unreadable, and the program goes on without the settings it held\n");
  EXPECT_EQ(contentsOf(file().string() + ".unreadable"), GetParam().contents);
  defaults.set("fresh", {true});
  EXPECT_EQ(reopened().boolean("fresh"), true);
}

INSTANTIATE_TEST_SUITE_P(Files, PlistDefaultsBroken, ::testing::ValuesIn(brokenFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlistDefaultsTest, ReadsNestingUpToTheBound) {
  for (const std::string& contents : {deeplyNestedBinary(100), deeplyNestedText(100)}) {
    std::ofstream(file(), std::ios::binary) << contents;
    auto nested = reopened().array("k");
    ASSERT_TRUE(nested.has_value());
    int depth = 1;
    for (const PropertyArray* inner = &*nested; !inner->empty(); ++depth) {
      inner = &std::get<PropertyArray>(inner->front().value);
    }
    EXPECT_EQ(depth, 100);
  }
}

// The platform's own writer names an equal value once, from every place it stands: sharing within
// the bound reads whole.
TEST_F(PlistDefaultsTest, ReadsObjectsSharedWithinTheBound) {
  std::ofstream(file(), std::ios::binary) << testing::arraysSharedOver(3, 4);
  auto shared = reopened().array("k");
  ASSERT_TRUE(shared.has_value());
  std::function<int(const PropertyArray&)> leaves = [&](const PropertyArray& array) {
    int count = array.empty() ? 1 : 0;
    for (const auto& element : array) {
      count += leaves(std::get<PropertyArray>(element.value));
    }
    return count;
  };
  EXPECT_EQ(leaves(*shared), 81);

  std::ofstream(file(), std::ios::binary) << testing::textNamedOver(1'000, 100);
  const auto texts = reopened().array("k");
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->size(), 1'000u);
  EXPECT_EQ(texts->back(), PropertyValue{std::string(100, 'x')});
}

// {"k": [true, true, ...]} in the XML form.
std::string xmlArrayOfTruths(std::uint32_t count) {
  std::string truths;
  for (std::uint32_t i = 0; i < count; ++i) {
    truths += "<true/>";
  }
  return xmlWith("<array>" + truths + "</array>");
}

constexpr std::uint32_t fourMebibytes = 4 << 20;

// {"k": [text]} and {"k": [data]} in the XML form: the data is `bytes` zero bytes in base64, in
// lines of 76 characters.
std::string xmlArrayOfText(std::uint32_t characters) {
  return xmlWith("<array><string>" + std::string(characters, 'x') + "</string></array>");
}

std::string xmlArrayOfZeroData(std::uint32_t bytes) {
  std::string base64;
  for (std::uint32_t group = 0; group < (bytes + 2) / 3; ++group) {
    base64 += group + 1 == (bytes + 2) / 3 && bytes % 3 != 0 ? (bytes % 3 == 1 ? "AA==" : "AAA=")
                                                             : "AAAA";
    base64 += group % 19 == 18 ? "\n" : "";
  }
  return xmlWith("<array><data>" + base64 + "</data></array>");
}

// A settings file holds at most 50,000 values, counted as its tree would be built: every array
// and dictionary, the top one included, and every member at every place that names it (keys are
// not counted); and at most 4 MiB of text and data, keys included, counted the same way. A file
// past either bound is set aside as a damaged one is, and said to hold more.
struct ValueBoundCase {
  const char* name;
  friend void PrintTo(const ValueBoundCase& shown, std::ostream* out) { *out << shown.name; }
  std::function<std::string()> contents;  // made when the test runs: some are megabytes
  bool read;
};

const ValueBoundCase valueBoundCases[] = {
    {"TextNamedAtTheBound", [] { return testing::textNamedOver(49'998, 1); }, true},
    {"TextNamedPastTheBound", [] { return testing::textNamedOver(49'999, 1); }, false},
    {"ArrayNamedTwiceAtTheBound", [] { return testing::arrayNamedOver(2, 24'998); }, true},
    {"ArrayNamedTwicePastTheBound", [] { return testing::arrayNamedOver(2, 24'999); }, false},
    {"XmlAtTheBound", [] { return xmlArrayOfTruths(49'998); }, true},
    {"XmlPastTheBound", [] { return xmlArrayOfTruths(49'999); }, false},
    // The key "k" counts its byte.
    {"DataAtTheByteBound", [] { return testing::dataNamedOver(1, fourMebibytes - 1); }, true},
    {"DataPastTheByteBound", [] { return testing::dataNamedOver(1, fourMebibytes); }, false},
    // About 1 MB whose tree holds 60 MiB of data.
    {"DataNamedSixtyTimes", [] { return testing::dataNamedOver(60, 1 << 20); }, false},
    {"TextNamedWithinTheByteBound", [] { return testing::textNamedOver(1'023, 4'100); }, true},
    {"TextNamedPastTheByteBound", [] { return testing::textNamedOver(1'024, 4'096); }, false},
    {"XmlTextAtTheByteBound", [] { return xmlArrayOfText(fourMebibytes - 1); }, true},
    {"XmlTextPastTheByteBound", [] { return xmlArrayOfText(fourMebibytes); }, false},
    // Data counts the bytes its base64 stands for.
    {"XmlDataAtTheByteBound", [] { return xmlArrayOfZeroData(fourMebibytes - 1); }, true},
    {"XmlDataPastTheByteBound", [] { return xmlArrayOfZeroData(fourMebibytes); }, false},
};

class PlistDefaultsValueBound : public PlistDefaultsTest,
                                public ::testing::WithParamInterface<ValueBoundCase> {};

TEST_P(PlistDefaultsValueBound, ReadsUpToItAndSetsAsideWhatPassesIt) {
  std::ofstream(file(), std::ios::binary) << GetParam().contents();
  ::testing::internal::CaptureStderr();
  const auto values = reopened().array("k");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(values.has_value(), GetParam().read);
  EXPECT_EQ(fs::exists(file().string() + ".unreadable"), !GetParam().read);
  EXPECT_EQ(
      said.find("holds more than 50,000 values or 4 MiB of text and data; it was set aside") !=
          std::string::npos,
      !GetParam().read)
      << said;
}

INSTANTIATE_TEST_SUITE_P(Files, PlistDefaultsValueBound, ::testing::ValuesIn(valueBoundCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The file as a dictionary, or an empty one when it reads as none.
PropertyDictionary valuesOf(std::string_view contents) {
  auto read = PlistCodec::read(contents);
  auto* dictionary = read ? std::get_if<PropertyDictionary>(&read->value) : nullptr;
  return dictionary ? *dictionary : PropertyDictionary{};
}

std::vector<std::string> setAsideIn(const fs::path& folder) {
  std::vector<std::string> names = namesIn(folder);
  std::erase_if(names, [](const auto& name) { return name.find(".unreadable") == name.npos; });
  return names;
}

PropertyArray textsOf(std::uint32_t count) {
  return PropertyArray(count, PropertyValue{std::string("x")});
}

// {"k0": true, "k1": true, ...}: values straight under the top dictionary.
std::string dictionaryOfTruths(std::uint32_t count) {
  PropertyDictionary truths;
  for (std::uint32_t i = 0; i < count; ++i) {
    truths.emplace("k" + std::to_string(i), PropertyValue{true});
  }
  return PlistCodec::binary(truths);
}

constexpr const char* tooLargeSaid =
    "^velmora: cannot write the settings file [^\n]*/com\\.velmora\\.test\\.plist \\(it "
    "would hold more than 50,000 values or 4 MiB of text and data\\); changes are kept until the "
    "program quits, and each later change tries to write them again\n$";

// A file the store has read stays readable when the store writes its own keys into it, however
// near the bound it is: a write that would take it past the bound is not made, the file keeps the
// values it holds, the changes are kept for the run, and that is said once.
struct NearBoundCase {
  const char* name;
  friend void PrintTo(const NearBoundCase& shown, std::ostream* out) { *out << shown.name; }
  std::function<std::string()> contents;
  bool firstTurnWritten;  // three values more fit; eleven more do not
};

const NearBoundCase nearBoundCases[] = {
    // 1.5 KB of 50,000 values: {"k": A}, A = [B] x 78, B = ["x"] x 640.
    {"ArraysSharedAtTheBound", [] { return testing::arrayNamedOver(78, 640); }, false},
    {"XmlAtTheBound", [] { return xmlArrayOfTruths(49'998); }, false},
    {"XmlOfEightValuesBelowTheBound", [] { return xmlArrayOfTruths(49'990); }, true},
    {"DictionaryAtTheBound", [] { return dictionaryOfTruths(49'999); }, false},
};

class PlistDefaultsNearBound : public PlistDefaultsTest,
                               public ::testing::WithParamInterface<NearBoundCase> {};

TEST_P(PlistDefaultsNearBound, StaysReadableWhenTheStoreWritesItsOwnKeys) {
  const std::string contents = GetParam().contents();
  std::ofstream(file(), std::ios::binary) << contents;
  const PropertyDictionary before = valuesOf(contents);
  ASSERT_FALSE(before.empty());
  ManualRunLoop loop;
  ::testing::internal::CaptureStderr();
  {
    PlistDefaults defaults(folder.path(), "com.velmora.test", loop);
    defaults.set("welcomeDue", {true});
    defaults.set("usageRunning", {true});
    defaults.set("usageLaunched", {someDate(1'717'171'717'000ms)});
    loop.runPending();
    defaults.set("usageQueue", {textsOf(10)});
    loop.runPending();
    EXPECT_EQ(defaults.array("usageQueue"), textsOf(10)) << "kept for the run";
    defaults.set("usageRunning", {false});
  }
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::MatchesRegex(tooLargeSaid));
  EXPECT_EQ(setAsideIn(folder.path()), std::vector<std::string>{});
  const PropertyDictionary after = valuesOf(contentsOf(file()));
  for (const auto& [key, value] : before) {
    const auto found = after.find(key);
    ASSERT_NE(found, after.end()) << key;
    ASSERT_EQ(found->second, value) << key;
  }
  EXPECT_EQ(after.contains("welcomeDue"), GetParam().firstTurnWritten);
  EXPECT_FALSE(after.contains("usageQueue"));
}

INSTANTIATE_TEST_SUITE_P(Files, PlistDefaultsNearBound, ::testing::ValuesIn(nearBoundCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A change that would take the file past what the store reads is not written, nor are the
// changes made with it, until a later change brings the whole back within the bound.
struct WriteBoundCase {
  const char* name;
  friend void PrintTo(const WriteBoundCase& shown, std::ostream* out) { *out << shown.name; }
  std::function<PropertyValue()> value;  // under "big", beside "small"
  bool written;
};

const WriteBoundCase writeBoundCases[] = {
    // The top dictionary and the array count too.
    {"ValuesAtTheBound", [] { return PropertyValue{textsOf(49'997)}; }, true},
    {"ValuesPastTheBound", [] { return PropertyValue{textsOf(49'998)}; }, false},
    // The keys "big" and "small" count their eight bytes.
    {"DataAtTheByteBound", [] { return PropertyValue{PropertyData(fourMebibytes - 8)}; }, true},
    {"DataPastTheByteBound", [] { return PropertyValue{PropertyData(fourMebibytes - 7)}; }, false},
    {"TextPastTheByteBound", [] { return PropertyValue{std::string(fourMebibytes - 7, 'x')}; },
     false},
};

class PlistDefaultsWriteBound : public PlistDefaultsTest,
                                public ::testing::WithParamInterface<WriteBoundCase> {};

TEST_P(PlistDefaultsWriteBound, WritesNoFileItWouldNotRead) {
  ::testing::internal::CaptureStderr();
  PlistDefaults defaults = reopened();
  defaults.set("small", {true});
  const PropertyValue big = GetParam().value();
  defaults.set("big", big);
  defaults.set("small", {false});
  EXPECT_EQ(defaults.object("big"), big) << "kept for the run";
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(setAsideIn(folder.path()), std::vector<std::string>{});
  const PropertyDictionary written = valuesOf(contentsOf(file()));
  EXPECT_EQ(written.contains("big"), GetParam().written);
  EXPECT_EQ(written.at("small"), PropertyValue{!GetParam().written});
  if (GetParam().written) {
    EXPECT_EQ(said, "");
    return;
  }
  EXPECT_THAT(said, ::testing::MatchesRegex(tooLargeSaid));
  defaults.remove("big");
  EXPECT_EQ(reopened().boolean("small"), false) << "written once the whole fits again";
}

INSTANTIATE_TEST_SUITE_P(Values, PlistDefaultsWriteBound, ::testing::ValuesIn(writeBoundCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The settings a program writes itself, each at the largest value it writes: a queue of reports, a
// flag, a date and a dictionary of days. Their room: 6 values (the four settings and the two days)
// and 20,070 bytes of text and data (the queue's 20,000, the days' 20 and the keys' 50).
const PropertyDictionary ownAtLargest{
    {"usageQueue", {PropertyData(20'000, '[')}},
    {"usageRunning", {true}},
    {"usageLaunched", {someDate(1'717'171'717'000ms)}},
    {"usagePermission", {PropertyDictionary{{"2024-03-09", {false}}, {"2024-03-10", {false}}}}},
};
constexpr std::uint32_t roomValues = 6;
constexpr std::uint32_t roomBytes = 20'070;

// {"k": [true, true, ...]} of `values` values in all, the top dictionary and the array counted.
PropertyDictionary valuesInAll(std::uint32_t values) {
  return {{"k", {PropertyArray(values - 2, PropertyValue{true})}}};
}

// {"k": data} of `bytes` bytes of text and data in all, the key's one byte counted.
PropertyDictionary bytesInAll(std::uint32_t bytes) {
  return {{"k", {PropertyData(bytes - 1, 0)}}};
}

PropertyDictionary withOwnSettings(PropertyDictionary values, const PropertyDictionary& own) {
  values.insert(own.begin(), own.end());
  return values;
}

std::string roomSaid(const fs::path& file, std::string_view then) {
  return "velmora: the settings file " + file.string() +
         " leaves too little room for the program's own settings within 50,000 values and 4 MiB "
         "of text and data; it was set aside as " +
         file.string() + ".unreadable, and " + std::string(then) + "\n";
}

// A file is read only when it leaves room for the program's own settings at their largest,
// whatever of them it holds already: the program can always write them, and reads the file it
// wrote at its next launch. A file that leaves less is set aside as one past the bound is.
struct RoomCase {
  const char* name;
  friend void PrintTo(const RoomCase& shown, std::ostream* out) { *out << shown.name; }
  std::function<PropertyDictionary()> values;  // made when the test runs: some are megabytes
  bool read;
};

const RoomCase roomCases[] = {
    {"ValuesLeavingTheRoom", [] { return valuesInAll(50'000 - roomValues); }, true},
    {"ValuesLeavingOneValueTooLittle", [] { return valuesInAll(50'000 - roomValues + 1); }, false},
    {"ValuesAtTheBound", [] { return valuesInAll(50'000); }, false},
    {"BytesLeavingTheRoom", [] { return bytesInAll(fourMebibytes - roomBytes); }, true},
    {"BytesLeavingOneByteTooLittle", [] { return bytesInAll(fourMebibytes - roomBytes + 1); },
     false},
    // As the program leaves the file: its own settings at their largest take the room kept.
    {"OwnSettingsAtTheirLargestInTheRoom",
     [] { return withOwnSettings(valuesInAll(50'000 - roomValues), ownAtLargest); }, true},
    {"OwnSettingsAtTheirLargestInTheByteRoom",
     [] { return withOwnSettings(bytesInAll(fourMebibytes - roomBytes), ownAtLargest); }, true},
    // Settings of the program's that are small now still need their room.
    {"OwnSettingsSmallNow",
     [] {
       return withOwnSettings(valuesInAll(50'000 - roomValues + 1),
                              {{"usageQueue", {PropertyData{'[', ']'}}}});
     },
     false},
};

class PlistDefaultsRoom : public PlistDefaultsTest,
                          public ::testing::WithParamInterface<RoomCase> {};

TEST_P(PlistDefaultsRoom, ReadsAFileOnlyWhenItLeavesRoomForTheProgramsOwnSettings) {
  std::ofstream(file(), std::ios::binary) << PlistCodec::binary(GetParam().values());
  ::testing::internal::CaptureStderr();
  {
    PlistDefaults defaults(folder.path(), "com.velmora.test", ownAtLargest);
    EXPECT_EQ(defaults.object("k").has_value(), GetParam().read);
    for (const auto& [key, value] : ownAtLargest) {
      defaults.set(key, value);
    }
  }
  PlistDefaults relaunched(folder.path(), "com.velmora.test", ownAtLargest);
  for (const auto& [key, value] : ownAtLargest) {
    EXPECT_EQ(relaunched.object(key), value) << key;
  }
  EXPECT_EQ(relaunched.object("k").has_value(), GetParam().read);
  EXPECT_EQ(setAsideIn(folder.path()),
            GetParam().read ? std::vector<std::string>{}
                            : std::vector<std::string>{"com.velmora.test.plist.unreadable"});
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      GetParam().read ? "" : roomSaid(file(), "the program goes on without the settings it held"));
}

INSTANTIATE_TEST_SUITE_P(Files, PlistDefaultsRoom, ::testing::ValuesIn(roomCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A change of a value that is not the program's own is not written when it would leave too
// little room for the program's settings, as the next launch would not read that file.
TEST_F(PlistDefaultsTest, WritesNoOtherValueIntoTheRoomOfTheProgramsOwnSettings) {
  std::ofstream(file(), std::ios::binary) << PlistCodec::binary(valuesInAll(50'000 - roomValues));
  ::testing::internal::CaptureStderr();
  {
    PlistDefaults defaults(folder.path(), "com.velmora.test", ownAtLargest);
    defaults.set("other", {true});
    defaults.set("usageRunning", {false});
    EXPECT_EQ(defaults.boolean("other"), true) << "kept for the run";
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velmora: cannot write the settings file " + file().string() +
                " (it would leave too little room for the program's own settings within 50,000 "
                "values and 4 MiB of text and data); changes are kept until the program quits, "
                "and each later change tries to write them again\n");
  const PlistDefaults relaunched(folder.path(), "com.velmora.test", ownAtLargest);
  EXPECT_EQ(relaunched.boolean("other"), std::nullopt);
  EXPECT_EQ(relaunched.boolean("usageRunning"), std::nullopt) << "written with the other change";
  EXPECT_TRUE(relaunched.object("k").has_value());
}

// A file that the store refuses, put in place by another process while the program runs: it is
// set aside, and what the store held is written back at once in its place, the changes made before
// included. Said once, as what became of it.
struct Replacement {
  const char* name;
  friend void PrintTo(const Replacement& shown, std::ostream* out) { *out << shown.name; }
  std::function<std::string(const std::string& kept)> contents;  // from the file as it stands
  const char* what;                                              // what is said of the file
};

const Replacement replacements[] = {
    {"CutShort", [](const std::string& kept) { return kept.substr(0, kept.size() / 2); },
     "is damaged"},
    {"NotAPropertyList", [](const std::string&) { return std::string("not a property list"); },
     "is damaged"},
    {"PastTheBound", [](const std::string&) { return testing::arrayNamedOver(500, 499); },
     "holds more than 50,000 values or 4 MiB of text and data"},
    {"LeavingTooLittleRoom",
     [](const std::string&) { return PlistCodec::binary(valuesInAll(50'000 - roomValues + 1)); },
     "leaves too little room for the program's own settings within 50,000 values and 4 MiB of "
     "text and data"},
};

class PlistDefaultsReplaced : public PlistDefaultsTest,
                              public ::testing::WithParamInterface<Replacement> {};

TEST_P(PlistDefaultsReplaced, IsSetAsideAndWhatTheProgramHeldIsWrittenBack) {
  reopened().set("kept", {std::string("before")});
  ::testing::internal::CaptureStderr();
  PlistDefaults defaults(folder.path(), "com.velmora.test", ownAtLargest);
  defaults.set("letterSize", {std::string("large")});
  const std::string refused = GetParam().contents(contentsOf(file()));
  std::ofstream(file(), std::ios::binary) << refused;
  EXPECT_EQ(defaults.string("kept"), "before");
  const PropertyDictionary written = valuesOf(contentsOf(file()));
  EXPECT_EQ(written, (PropertyDictionary{{"kept", {std::string("before")}},
                                         {"letterSize", {std::string("large")}}}));
  EXPECT_EQ(contentsOf(file().string() + ".unreadable"), refused);
  std::ofstream(file(), std::ios::binary) << refused;
  defaults.set("controlKeysAsOnWindows", {true});
  EXPECT_EQ(valuesOf(contentsOf(file())).size(), 3u) << "set aside again, and written back";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velmora: the settings file " + file().string() + " " + GetParam().what +
                "; it was set aside as " + file().string() +
                ".unreadable, and the settings the program held were written back in its place\n");
}

INSTANTIATE_TEST_SUITE_P(Files, PlistDefaultsReplaced, ::testing::ValuesIn(replacements),
                         [](const auto& test) { return std::string(test.param.name); });

// Numbers and dates as other programs write them into the settings file, under "k", beside
// "other": each is written back exactly as it stood, in the binary form, when the program writes
// the file again for a change of its own.
struct ForeignValue {
  const char* name;
  friend void PrintTo(const ForeignValue& shown, std::ostream* out) { *out << shown.name; }
  std::string file;        // the settings file as another program left it
  std::string written;     // the object that the program's next write must hold for "k"
  PropertyValue expected;  // what the program reads under "k"
};

std::string binaryWith(const std::string& object) {
  return binaryList({"\xD1" + reference(1) + reference(2), "\x51k", object});
}

std::string sixteenByteInteger(std::uint64_t low) {
  return "\x14" + testing::bigEndian(0, 8) + testing::bigEndian(low, 8);
}

std::string dateObject(double secondsSince2001) {
  return "\x33" + testing::bigEndian(std::bit_cast<std::uint64_t>(secondsSince2001), 8);
}

PropertyDate dateOn(std::chrono::sys_days day) {
  return PropertyDate(day.time_since_epoch());
}

constexpr std::uint64_t largestUnsigned = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t twoToThe63 = std::uint64_t{1} << 63;
// Seconds from 2001-01-01 to the dates below.
constexpr double year1900 = -3'187'296'000.0;
constexpr double year2100 = 3'124'137'600.0;
constexpr double year4001 = 63'113'904'000.0;             // the platform's distant future
constexpr double year0001 = -63'114'076'800.0;            // and distant past
constexpr double beforeThirtyTwoBits = -2'147'483'649.0;  // a second before 1932-12-13T20:45:52Z
constexpr double finerThanAMillisecond = 755'123'456.789012;  // 755123456.789011955... as a double
constexpr double finerThanANanosecond = 0.1234567890123;

using std::chrono::year;
const ForeignValue foreignValues[] = {
    {"Binary16ByteLargestUnsigned",
     binaryWith(sixteenByteInteger(largestUnsigned)),
     sixteenByteInteger(largestUnsigned),
     {PropertyUnsigned{largestUnsigned}}},
    {"Binary16ByteTwoToThe63",
     binaryWith(sixteenByteInteger(twoToThe63)),
     sixteenByteInteger(twoToThe63),
     {PropertyUnsigned{twoToThe63}}},
    {"Binary16ByteMinusFive",
     binaryWith("\x14" + std::string(15, '\xFF') + '\xFB'),
     "\x13" + std::string(7, '\xFF') + '\xFB',
     {std::int64_t{-5}}},
    {"BinaryMinusOne",
     binaryWith("\x13" + std::string(8, '\xFF')),
     "\x13" + std::string(8, '\xFF'),
     {std::int64_t{-1}}},
    {"XmlLargestUnsigned",
     xmlWith("<integer>18446744073709551615</integer>"),
     sixteenByteInteger(largestUnsigned),
     {PropertyUnsigned{largestUnsigned}}},
    {"XmlTwoToThe63",
     xmlWith("<integer>9223372036854775808</integer>"),
     sixteenByteInteger(twoToThe63),
     {PropertyUnsigned{twoToThe63}}},
    {"XmlMinusOne",
     xmlWith("<integer>-1</integer>"),
     "\x13" + std::string(8, '\xFF'),
     {std::int64_t{-1}}},
    {"BinaryDate1900",
     binaryWith(dateObject(year1900)),
     dateObject(year1900),
     {dateOn(year{1900} / 1 / 1)}},
    {"BinaryDate2100",
     binaryWith(dateObject(year2100)),
     dateObject(year2100),
     {dateOn(year{2100} / 1 / 1)}},
    {"BinaryDistantFuture",
     binaryWith(dateObject(year4001)),
     dateObject(year4001),
     {PropertyRawDate{year4001}}},
    {"BinaryDistantPast",
     binaryWith(dateObject(year0001)),
     dateObject(year0001),
     {PropertyRawDate{year0001}}},
    {"BinaryDateBefore32Bits",
     binaryWith(dateObject(beforeThirtyTwoBits)),
     dateObject(beforeThirtyTwoBits),
     {dateOn(year{1932} / 12 / 13) + std::chrono::hours(20) + std::chrono::minutes(45) +
      std::chrono::seconds(51)}},
    {"BinaryDateFinerThanAMillisecond",
     binaryWith(dateObject(finerThanAMillisecond)),
     dateObject(finerThanAMillisecond),
     {PropertyDate(std::chrono::sys_days(year{2001} / 1 / 1).time_since_epoch() +
                   std::chrono::nanoseconds(755'123'456'789'011'955))}},
    {"BinaryDateFinerThanANanosecond",
     binaryWith(dateObject(finerThanANanosecond)),
     dateObject(finerThanANanosecond),
     {PropertyRawDate{finerThanANanosecond}}},
    {"XmlDate1900",
     xmlWith("<date>1900-01-01T00:00:00Z</date>"),
     dateObject(year1900),
     {dateOn(year{1900} / 1 / 1)}},
    {"XmlDistantFuture",
     xmlWith("<date>4001-01-01T00:00:00Z</date>"),
     dateObject(year4001),
     {PropertyRawDate{year4001}}},
    {"BinaryUid", binaryWith("\x80\x07"), "\x80\x07", {PropertyUid{7}}},
    {"BinaryFourByteUid",
     binaryWith("\x83\x12\x34\x56\x78"),
     "\x83\x12\x34\x56\x78",
     {PropertyUid{0x1234'5678}}},
};

class PlistDefaultsForeign : public PlistDefaultsTest,
                             public ::testing::WithParamInterface<ForeignValue> {};

TEST_P(PlistDefaultsForeign, IsWrittenBackAsItStood) {
  std::ofstream(file(), std::ios::binary) << GetParam().file;
  reopened().set("other", {true});
  const std::string written = contentsOf(file());
  EXPECT_NE(written.find(GetParam().written), std::string::npos)
      << ::testing::PrintToString(written);
  EXPECT_EQ(reopened().object("k"), GetParam().expected);
  EXPECT_EQ(reopened().boolean("other"), true);
}

INSTANTIATE_TEST_SUITE_P(Values, PlistDefaultsForeign, ::testing::ValuesIn(foreignValues),
                         [](const auto& test) { return std::string(test.param.name); });

// A keyed archive that another program keeps in the settings file names its objects by UIDs:
// libplist reads the file the program writes for a change of its own with every UID in its place.
TEST_F(PlistDefaultsTest, KeepsTheUidsOfAKeyedArchive) {
  using Node = std::unique_ptr<void, decltype(&plist_free)>;
  const Node settings(plist_new_dict(), &plist_free);
  plist_t top = plist_new_dict();
  plist_dict_set_item(top, "root", plist_new_uid(1));
  plist_t object = plist_new_dict();
  plist_dict_set_item(object, "$class", plist_new_uid(2));
  plist_t objects = plist_new_array();
  plist_array_append_item(objects, plist_new_string("$null"));
  plist_array_append_item(objects, object);
  plist_t archive = plist_new_dict();
  plist_dict_set_item(archive, "$top", top);
  plist_dict_set_item(archive, "$objects", objects);
  plist_dict_set_item(settings.get(), "archive", archive);
  plist_dict_set_item(settings.get(), "uid", plist_new_uid(0x1234'5678));
  char* bytes = nullptr;
  std::uint32_t size = 0;
  plist_to_bin(settings.get(), &bytes, &size);
  std::ofstream(file(), std::ios::binary).write(bytes, size);
  plist_to_bin_free(bytes);

  reopened().set("other", {true});

  const std::string written = contentsOf(file());
  plist_t read = nullptr;
  plist_from_bin(written.data(), static_cast<std::uint32_t>(written.size()), &read);
  const Node readBack(read, &plist_free);
  auto uidOf = [](plist_t node) -> std::optional<std::uint64_t> {
    if (!node || plist_get_node_type(node) != PLIST_UID) {
      return std::nullopt;
    }
    std::uint64_t value = 0;
    plist_get_uid_val(node, &value);
    return value;
  };
  plist_t archiveRead = plist_dict_get_item(read, "archive");
  EXPECT_EQ(uidOf(plist_dict_get_item(plist_dict_get_item(archiveRead, "$top"), "root")), 1u);
  EXPECT_EQ(uidOf(plist_dict_get_item(
                plist_array_get_item(plist_dict_get_item(archiveRead, "$objects"), 1), "$class")),
            2u);
  EXPECT_EQ(uidOf(plist_dict_get_item(read, "uid")), 0x1234'5678u);
  EXPECT_EQ(reopened().boolean("other"), true);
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
