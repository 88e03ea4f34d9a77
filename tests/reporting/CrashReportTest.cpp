/*
 * Tests how the platform's crash and hang reports are read and found. exceptionText turns a
 * report's contents, a header line followed by a JSON body, into a short exception label, and
 * gives the empty text for anything not of the expected form. The lookup tests build report
 * folders under temporary home and root folders and stamp each file with a write time offset from
 * a fixed launch instant. They then ask CrashReport::exception and CrashReport::hangReported what
 * those folders hold.
 */
#include "reporting/CrashReport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each placed file's write time is an offset from this instant, and only files written strictly
// after it count.
const CrashReport::Time launch = sys_days{2024y / March / 9} + 20h;

// Opened in binary mode so the stored bytes and line endings reach the parser unchanged.
std::string fixture(const std::string& name) {
  std::ifstream in(fs::path(VELMORA_FIXTURES) / "reports" / name, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Builds a two-line report whose exception member is the given JSON text spliced in unescaped, so
// a case can pass null, a string or a malformed member.
std::string body(const std::string& exception) {
  return "{\"bug_type\":\"309\",\"name\":\"velmora\"}\n{\"procName\":\"velmora\",\"exception\":" +
         exception + "}";
}

// Reading a report's contents.
struct ContentsCase {
  const char* name;
  // Prints only the case name, so failure output does not dump whole report contents.
  friend void PrintTo(const ContentsCase& shown, std::ostream* out) { *out << shown.name; }
  std::string contents;
  std::string exception;
};

class CrashReportContents : public ::testing::TestWithParam<ContentsCase> {};

TEST_P(CrashReportContents, GiveOnlyAnExceptionNameOfTheExpectedForm) {
  EXPECT_EQ(CrashReport::exceptionText(GetParam().contents), GetParam().exception);
}

// As stored, the type and signal are joined as "TYPE (SIGNAL)", a report with no signal gives just
// the type, and paths in the type fields give the empty text.
INSTANTIATE_TEST_SUITE_P(
    AsThePlatformWritesThem, CrashReportContents,
    ::testing::Values(
        ContentsCase{"BadAccess", fixture("bad-access.ips"), "EXC_BAD_ACCESS (SIGSEGV)"},
        ContentsCase{"Abort", fixture("abort.ips"), "EXC_CRASH (SIGABRT)"},
        ContentsCase{"NoSignalMember", fixture("breakpoint-without-signal.ips"), "EXC_BREAKPOINT"},
        ContentsCase{"OneLine", fixture("one-line.ips"), "EXC_BAD_INSTRUCTION (SIGILL)"},
        ContentsCase{"PathInTheType", fixture("path-in-subtype-and-type.ips"), ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Leading and blank line feeds are skipped, and a single line is taken as the body. A header with
// no exception, a body that is not a JSON object, trailing text, or bytes that are not UTF-8 in
// either line all give the empty text.
INSTANTIATE_TEST_SUITE_P(
    Lines, CrashReportContents,
    ::testing::Values(
        ContentsCase{"LineFeedsBeforeTheHeader", "\n\n" + body(R"({"type":"EXC_CRASH"})"),
                     "EXC_CRASH"},
        ContentsCase{"OneLineAfterLineFeeds", "\n\n{\"exception\":{\"type\":\"EXC_CRASH\"}}",
                     "EXC_CRASH"},
        ContentsCase{"OneLineWithItsLineFeed", "{\"exception\":{\"type\":\"EXC_CRASH\"}}\n",
                     "EXC_CRASH"},
        ContentsCase{"BlankLineBeforeTheBody",
                     "{\"name\":\"velmora\"}\n\n{\"exception\":{\"type\":\"EXC_CRASH\"}}",
                     "EXC_CRASH"},
        ContentsCase{"HeaderOnlyWithoutException", "{\"name\":\"velmora\"}\n", ""},
        ContentsCase{"Empty", "", ""}, ContentsCase{"OnlyLineFeeds", "\n\n\n", ""},
        ContentsCase{"BodyNotJson", "{\"name\":\"velmora\"}\nIncident Identifier: 42\n", ""},
        ContentsCase{"BodyAnArray",
                     "{\"name\":\"velmora\"}\n[{\"exception\":{\"type\":\"EXC_"
                     "CRASH\"}}]",
                     ""},
        ContentsCase{"BodyWithTrailingText", body(R"({"type":"EXC_CRASH"})") + " and more", ""},
        ContentsCase{"HeaderNotUtf8",
                     "{\"name\":\"velm\xffra\"}\n" + body(R"({"type":"EXC_CRASH"})"), ""},
        ContentsCase{"BodyNotUtf8", body(R"({"type":"EXC_CRASH","note":"caf\xe9"})"), ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The type must be EXC_ followed by 1 to 30 upper-case letters or underscores: the 30-character
// case passes and 31 fails. A non-string or null signal is ignored, but a string signal must be
// SIG plus 2 to 8 upper-case letters. Otherwise the whole label is empty, so SIGXY passes while
// SIGX and "11" fail.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, CrashReportContents,
    ::testing::Values(
        ContentsCase{"NoException", body("null"), ""},
        ContentsCase{"ExceptionNotAnObject", body(R"("EXC_CRASH")"), ""},
        ContentsCase{"TypeNotAString", body(R"({"type":1})"), ""},
        ContentsCase{"TypeMissing", body(R"({"signal":"SIGSEGV"})"), ""},
        ContentsCase{"SignalNotAStringIsIgnored", body(R"({"type":"EXC_CRASH","signal":6})"),
                     "EXC_CRASH"},
        ContentsCase{"SignalNullIsIgnored", body(R"({"type":"EXC_CRASH","signal":null})"),
                     "EXC_CRASH"},
        ContentsCase{"ThirtyAfterExc", body(R"({"type":"EXC_ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABC"})"),
                     "EXC_ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABC"},
        ContentsCase{"ThirtyOneAfterExc", body(R"({"type":"EXC_ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCD"})"),
                     ""},
        ContentsCase{"NothingAfterExc", body(R"({"type":"EXC_"})"), ""},
        ContentsCase{"LowerCaseType", body(R"({"type":"exc_bad_access"})"), ""},
        ContentsCase{"DigitInType", body(R"({"type":"EXC_BAD_ACCESS1"})"), ""},
        ContentsCase{"UserNameAfterType", body(R"({"type":"EXC_CRASH alice"})"), ""},
        ContentsCase{"LineBreakAfterType", body(R"({"type":"EXC_CRASH\n"})"), ""},
        ContentsCase{"TwoLetterSignal", body(R"({"type":"EXC_CRASH","signal":"SIGXY"})"),
                     "EXC_CRASH (SIGXY)"},
        ContentsCase{"EightLetterSignal", body(R"({"type":"EXC_CRASH","signal":"SIGABCDEFGH"})"),
                     "EXC_CRASH (SIGABCDEFGH)"},
        ContentsCase{"NineLetterSignal", body(R"({"type":"EXC_CRASH","signal":"SIGABCDEFGHI"})"),
                     ""},
        ContentsCase{"OneLetterSignal", body(R"({"type":"EXC_CRASH","signal":"SIGX"})"), ""},
        ContentsCase{"NumberAsSignalText", body(R"({"type":"EXC_CRASH","signal":"11"})"), ""},
        ContentsCase{"PathInSignal",
                     body(R"({"type":"EXC_CRASH","signal":"SIGSEGV /Users/alice/Report.docx"})"),
                     ""},
        ContentsCase{"EmptySignal", body(R"({"type":"EXC_CRASH","signal":""})"), ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Finding the reports of a process in the diagnostic-report folders.
class CrashReportLookup : public ::testing::Test {
 protected:
  // The write time is set after the contents are written, because writing would reset it, and the
  // lookup compares that time with the launch.
  void place(const fs::path& folder, const std::string& name, const std::string& contents,
             CrashReport::Time written) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << contents;
    setWritten(folder / name, written);
  }
  // std::filesystem keeps write times on file_clock, so the system-clock instant is converted
  // first.
  static void setWritten(const fs::path& file, CrashReport::Time written) {
    fs::last_write_time(file, file_clock::from_sys(written));
  }
  // Looks in the user folder only. nullopt means no matching report, and the empty string means a
  // report was matched but gave no label.
  std::optional<std::string> exception() const {
    return CrashReport::exception(launch, userFolder, "velmora");
  }
  // Unlike the crash lookup, this searches both the system and the user folder.
  bool hangReported() const {
    return CrashReport::hangReported(launch, "velmora", systemFolder, userFolder);
  }

  // Separate temporary folders serve as home and root, so the user and system report folders are
  // distinct.
  testing::TemporaryFolder home;
  testing::TemporaryFolder root;
  const fs::path userFolder = CrashReport::folder(home.path());
  const fs::path systemFolder = CrashReport::systemFolder(root.path());
  const std::string segv = fixture("bad-access.ips");
};

TEST_F(CrashReportLookup, FoldersLieUnderTheHomeAndTheRoot) {
  EXPECT_EQ(CrashReport::folder("/Users/alice"), "/Users/alice/Library/Logs/DiagnosticReports");
  EXPECT_EQ(CrashReport::systemFolder("/"), "/Library/Logs/DiagnosticReports");
}

struct FoundCase {
  const char* name;
  friend void PrintTo(const FoundCase& shown, std::ostream* out) { *out << shown.name; }
  std::string file;
  CrashReport::Time::duration afterLaunch;
  bool found;
};

class CrashReportFinding : public CrashReportLookup,
                           public ::testing::WithParamInterface<FoundCase> {};

// Only the name and the write time vary, and the contents are always the bad-access report, so a
// match gives its label.
TEST_P(CrashReportFinding, TakesOnlyTheProcessesReportsWrittenAfterTheDate) {
  place(userFolder, GetParam().file, segv, launch + GetParam().afterLaunch);
  EXPECT_EQ(exception(), GetParam().found ? std::optional<std::string>("EXC_BAD_ACCESS (SIGSEGV)")
                                          : std::nullopt);
}

// A match needs the process name, a hyphen and a lower-case .ips ending, written strictly after
// launch. One microsecond after counts and the launch instant does not, and names differing in
// case, separator, suffix or process are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, CrashReportFinding,
    ::testing::Values(FoundCase{"After", "velmora-2024-03-09-211403.ips", 1s, true},
                      FoundCase{"JustAfter", "velmora-2024-03-09-211403.ips", 1us, true},
                      FoundCase{"AtTheDate", "velmora-2024-03-09-211403.ips", 0s, false},
                      FoundCase{"Before", "velmora-2024-03-09-211403.ips", -1s, false},
                      FoundCase{"CapitalisedExtension", "velmora-2024-03-09-211403.IPS", 1s, false},
                      FoundCase{"AnotherExtension", "velmora-2024-03-09-211403.ips.txt", 1s, false},
                      FoundCase{"AnotherProcess", "velmoraHelper-2024-03-09-211403.ips", 1s, false},
                      FoundCase{"NameInCapitals", "Velmora-2024-03-09-211403.ips", 1s, false},
                      FoundCase{"UnderscoreForHyphen", "velmora_2024-03-09-211403.ips", 1s, false},
                      FoundCase{"HangReportIsNoCrash", "velmora_2024-03-09-211403.hang", 1s,
                                false}),
    [](const auto& test) { return std::string(test.param.name); });

// Folders that were never created give no crash report and no hang, not an error.
TEST_F(CrashReportLookup, NoFolderHoldsNoReports) {
  EXPECT_EQ(exception(), std::nullopt);
  EXPECT_FALSE(hangReported());
}

// The newest file by write time decides: once a later unreadable report appears, its empty label
// replaces the readable one.
TEST_F(CrashReportLookup, OnlyTheNewestOfTwoReportsIsRead) {
  place(userFolder, "velmora-2024-03-09-211403.ips", segv, launch + 10min);
  place(userFolder, "velmora-2024-03-09-223010.ips", fixture("abort.ips"), launch + 20min);
  EXPECT_EQ(exception(), "EXC_CRASH (SIGABRT)");

  place(userFolder, "velmora-2024-03-09-235959.ips", "not a report", launch + 30min);
  EXPECT_EQ(exception(), "");
}

// The lookup does not fall back to an older report when the newest cannot be parsed.
TEST_F(CrashReportLookup, AnOlderReportIsNotReadWhenTheNewestIsUnreadable) {
  place(userFolder, "velmora-1.ips", segv, launch + 10min);
  place(userFolder, "velmora-2.ips", "\xff\xfe{}", launch + 20min);
  EXPECT_EQ(exception(), "");
}

// An entry that is not a regular file still wins as the newest match by name and time, but it
// gives the empty text without being opened.
TEST_F(CrashReportLookup, ANewestEntryThatIsNoPlainFileGivesTheEmptyText) {
  place(userFolder, "velmora-1.ips", segv, launch + 10min);
  fs::create_directory(userFolder / "velmora-2.ips");
  setWritten(userFolder / "velmora-2.ips", launch + 20min);
  EXPECT_EQ(exception(), "");

  // A pipe would block the launch if it were opened.
  ASSERT_EQ(::mkfifo((userFolder / "velmora-3.ips").c_str(), 0600), 0);
  // This makes the pipe newer than the directory, so it is the entry the next lookup picks.
  setWritten(userFolder / "velmora-3.ips", launch + 30min);
  EXPECT_EQ(exception(), "");
}

// One byte over the limit gives the empty text. The time is set again because resizing changes it.
TEST_F(CrashReportLookup, AHugeReportIsNotReadIntoMemory) {
  place(userFolder, "velmora-1.ips", segv, launch + 10min);
  // A sparse file: large to read, cheap to make.
  fs::resize_file(userFolder / "velmora-1.ips", CrashReport::largestReadable + 1);
  setWritten(userFolder / "velmora-1.ips", launch + 10min);
  EXPECT_EQ(exception(), "");
}

// A name with nothing between the hyphen and the extension still matches.
TEST_F(CrashReportLookup, AReportUnderAHiddenNameIsFound) {
  place(userFolder, "velmora-.ips", segv, launch + 1s);
  EXPECT_EQ(exception(), "EXC_BAD_ACCESS (SIGSEGV)");
}

struct HangCase {
  const char* name;
  friend void PrintTo(const HangCase& shown, std::ostream* out) { *out << shown.name; }
  bool inSystemFolder;
  std::string file;
  CrashReport::Time::duration afterLaunch;
  bool reported;
};

class HangLookup : public CrashReportLookup, public ::testing::WithParamInterface<HangCase> {};

// The contents play no part here; only the folder, the name and the write time decide.
TEST_P(HangLookup, FindsTheProcessesHangReportsInEitherFolder) {
  place(GetParam().inSystemFolder ? systemFolder : userFolder, GetParam().file, "hang",
        launch + GetParam().afterLaunch);
  EXPECT_EQ(hangReported(), GetParam().reported);
}

// A hang needs an underscore after the process name and a lower-case .hang ending, written after
// launch, in either folder; a crash-report name never counts.
INSTANTIATE_TEST_SUITE_P(
    Files, HangLookup,
    ::testing::Values(
        HangCase{"SystemFolderOnly", true, "velmora_2024-03-09-211403.hang", 1s, true},
        HangCase{"UserFolderOnly", false, "velmora_2024-03-09-211403.hang", 1s, true},
        HangCase{"HyphenForUnderscore", true, "velmora-2024-03-09-211403.hang", 1s, false},
        HangCase{"AtTheDate", true, "velmora_2024-03-09-211403.hang", 0s, false},
        HangCase{"Before", false, "velmora_2024-03-09-211403.hang", -1h, false},
        HangCase{"CapitalisedExtension", true, "velmora_2024-03-09-211403.HANG", 1s, false},
        HangCase{"CrashReportIsNoHang", false, "velmora_2024-03-09-211403.ips", 1s, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora
