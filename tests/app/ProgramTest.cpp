// The built program run as a user would run it, as a process of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/LocalHttpsServer.h"
#include "support/RunningProgram.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

using Program = testing::RunningProgram;

TEST(ProgramTest, TermSignalInRealTimeEndsThroughTheApplicationsTermination) {
  testing::TemporaryFolder home;
  Program program({"--real-time", "--home", home.path().string()});
  ASSERT_TRUE(program.waitFor("menu bar:")) << program.output;
  program.write("permission on\n");
  ASSERT_TRUE(program.waitFor("the Accessibility permission is on")) << program.output;
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("AppDelegate.applicationShouldTerminate terminated"),
            std::string::npos)
      << program.output;
  EXPECT_NE(program.output.find("Velmora ended with status 0"), std::string::npos);
}

TEST(ProgramTest, FirstLaunchHappensOnceForAHome) {
  testing::TemporaryFolder home;
  Program first({"--home", home.path().string()});
  first.write("quit\n");
  first.closeInput();
  EXPECT_EQ(first.wait(), 0) << first.output;
  EXPECT_NE(first.output.find("login item registered"), std::string::npos) << first.output;
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".config" / "autostart" / "velmora.desktop"));

  Program later({"--home", home.path().string()});
  later.closeInput();
  EXPECT_EQ(later.wait(), 0) << later.output;
  EXPECT_EQ(later.output.find("login item"), std::string::npos) << later.output;
  EXPECT_EQ(later.output.find("FirstSession.begin"), std::string::npos) << later.output;
}

TEST(ProgramTest, SecondCopyIsRefusedAndHandsOver) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string()});
  program.write("launch second copy\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("Velmora opened again"), std::string::npos) << program.output;
  EXPECT_NE(program.output.find("second copy ended with status 0"), std::string::npos)
      << program.output;
}

TEST(ProgramTest, DiskImageLaunchAsksAndEndsOnTheAnswer) {
  testing::TemporaryFolder home;
  Program program(
      {"--home", home.path().string(), "--launched-from", "/Volumes/Velmora/Velmora.app"});
  program.write("answer Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("alert: Move Velmora to Applications"), std::string::npos)
      << program.output;
  EXPECT_NE(program.output.find("Velmora ended with status 0"), std::string::npos);
}

// The example of a first day: the permission text at the first launch, the greeting once the
// permission is given, the help at the third start that came to nothing, and the praise for the
// first sequence that worked, over Excel, which keeps the keyboard.
TEST(ProgramTest, PlaysAFirstDay) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string(), "--script", VELMORA_EXAMPLES "/first-day.txt"});
  program.closeInput();
  ASSERT_EQ(program.wait(), 0) << program.output;
  const std::string& output = program.output;
  std::size_t at = 0;
  auto next = [&output, &at](const std::string& text) {
    const std::size_t found = output.find(text, at);
    at = found == std::string::npos ? at : found + text.size();
    return found != std::string::npos;
  };
  ASSERT_TRUE(
      next("welcome window: Velmora cannot work until Accessibility is on (Velmora takes "
           "the keyboard)"))
      << output;
  EXPECT_TRUE(next("[Ask macOS Again] [Open Accessibility Settings…]")) << output;
  EXPECT_TRUE(next("> permission on")) << output;
  EXPECT_TRUE(next("welcome window: Velmora is ready (Velmora takes the keyboard)")) << output;
  EXPECT_TRUE(next("Velmora starts at login")) << output;
  EXPECT_TRUE(next("welcome window closed")) << output;
  const std::size_t afterGreeting = at;
  ASSERT_TRUE(next("welcome window: Not working yet? (Velmora takes the keyboard)")) << output;
  const std::string beforeHelp = output.substr(afterGreeting, at - afterGreeting);
  std::size_t starts = 0;
  for (std::size_t start = beforeHelp.find("sequence started"); start != std::string::npos;
       start = beforeHelp.find("sequence started", start + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 3u) << beforeHelp;
  EXPECT_EQ(beforeHelp.find("sequence completed"), std::string::npos) << beforeHelp;
  EXPECT_TRUE(next("[Troubleshooting Page] [Write to Us…] [Done]")) << output;
  EXPECT_TRUE(next("sequence completed")) << output;
  EXPECT_TRUE(
      next("welcome window: It works (Microsoft Excel keeps the keyboard)\n"
           "    That was your first Windows shortcut in Excel. Try a second one: tap ⌥ "
           "and type H O I to fit the columns to their contents."))
      << output;
  EXPECT_TRUE(next("> type k\n  Microsoft Excel received k")) << output;
}

// With --calls every level is followed by the Accessibility calls it cost, most of them reads of
// several attributes at once.
TEST(ProgramTest, PrintsTheCallsOfEachLevel) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string(), "--calls", "--script",
                   VELMORA_EXAMPLES "/home-autosum-sum.txt"});
  program.closeInput();
  ASSERT_EQ(program.wait(), 0) << program.output;
  const std::string& output = program.output;
  for (const std::string step : {"> tap option", "> type H", "> type U"}) {
    const std::size_t at = output.find(step);
    ASSERT_NE(at, std::string::npos) << output;
    const std::size_t calls = output.find(" calls on ", at);
    ASSERT_NE(calls, std::string::npos) << step << "\n" << output;
    const std::size_t lineEnd = output.find('\n', calls);
    EXPECT_NE(output.substr(calls, lineEnd - calls).find("; multiple reads "), std::string::npos);
    EXPECT_LT(calls, output.find("\n> ", at + step.size())) << step << "\n" << output;
  }
}

TEST(ProgramTest, WholeApplicationExamplePlaysAFirstLaunchToTheQuit) {
  testing::TemporaryFolder home;
  const std::string picture = (home.path() / "screen.png").string();
  Program program({"--home", home.path().string(), "--script",
                   VELMORA_EXAMPLES "/whole-application.txt", "--png", picture});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  const std::string& out = program.output;
  const auto withoutPermission = out.find("Velmora cannot work until Accessibility is on");
  const auto lettersOn = out.find("✓ Letters on the ribbon");
  const auto sum = out.find("Microsoft Excel received AXPress #Sum");
  EXPECT_NE(withoutPermission, std::string::npos) << out;
  EXPECT_LT(withoutPermission, lettersOn) << out;
  EXPECT_LT(lettersOn, sum) << out;
  EXPECT_NE(out.find("Velmora ended with status 0"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(home.path() / "screen-menu-bar.png"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A German Excel, in simulated and in real time (the real main loop, session queue and press
// thread): Velmora reads Office's German names from the bundle written for the run and runs the
// tables' letters on the German ribbon and menus; keys typed after the sequence reach Excel in
// order, and the German Paste Special dialog is lettered without its "Abbrechen".
TEST(ProgramTest, RunsOnAGermanExcelInSimulatedAndRealTime) {
  for (const bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "simulated time");
    testing::TemporaryFolder home;
    std::vector<std::string> arguments{"--home", home.path().string(), "--desktop", "excel-german"};
    if (realTime) {
      arguments.push_back("--real-time");
    }
    Program program(arguments);
    program.write(
        "permission on\nwait 1500ms\ntap option\ntype HUS12\ntap option\ntype ES\nquit\n");
    program.closeInput();
    ASSERT_EQ(program.wait(), 0) << program.output;

    const std::string& out = program.output;
    EXPECT_NE(out.find("received AXShowMenu #AutoSumme"), std::string::npos) << out;
    EXPECT_NE(out.find("received AXPress #Summe"), std::string::npos) << out;
    // In real time the keys typed after S wait behind it on the session queue, which passes them
    // on; in simulated time each key is through before the next.
    const std::string passed = realTime ? "passed " : "received ";
    EXPECT_LT(out.find(passed + "1"), out.find(passed + "2")) << out;
    EXPECT_NE(out.find(passed + "2"), std::string::npos) << out;
    EXPECT_NE(out.find("received AXPress AXMenuItem 'Inhalte einfügen...'"), std::string::npos)
        << out;
    const std::size_t dialog = out.find("23 badges:");
    ASSERT_NE(dialog, std::string::npos) << out;
    EXPECT_EQ(out.find(" at 770,670", dialog), std::string::npos) << "Abbrechen is left out";
  }
}

// The first run ends as a crash or a kill would end it: without recording its end.
void runAndKill(const std::filesystem::path& home, const std::string& actions) {
  Program first({"--home", home.string()});
  first.write(actions + "open menu\n");
  ASSERT_TRUE(first.waitFor("Quit Velmora")) << first.output;
  first.signal(SIGKILL);
  EXPECT_EQ(first.wait(), -1);
}

std::string secondRun(const std::filesystem::path& home) {
  Program second({"--home", home.string()});
  second.closeInput();
  EXPECT_EQ(second.wait(), 0) << second.output;
  return second.output;
}

// The queued report of the event, as the program printed it; empty when there is none.
std::string queued(const std::string& output, const std::string& event) {
  for (std::size_t from = output.find("queued: {"); from != std::string::npos;
       from = output.find("queued: {", from + 1)) {
    const std::string line = output.substr(from, output.find('\n', from) - from);
    if (line.find("\"event\":\"" + event + "\"") != std::string::npos) {
      return line;
    }
  }
  return "";
}

TEST(ProgramTest, AKilledRunIsReportedAsEndedBadlyAtTheNextLaunch) {
  testing::TemporaryFolder home;
  runAndKill(home.path(), "permission on\nwait 25s\n");
  const std::string output = secondRun(home.path());
  const std::string report = queued(output, "ended-badly");
  ASSERT_FALSE(report.empty()) << output;
  // Heartbeats came 10 and 20 s after the launch, with the permission on by then.
  EXPECT_NE(report.find("\"ranSeconds\":20"), std::string::npos) << report;
  EXPECT_NE(report.find("\"permissionOn\":true"), std::string::npos) << report;
  EXPECT_NE(report.find("\"macOS\":\"14.5.0\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"office\":\"Excel 16.86, Word 16.86, PowerPoint 16.86\""),
            std::string::npos)
      << report;
  EXPECT_LT(output.find(report), output.find(queued(output, "started"))) << output;
  EXPECT_EQ(queued(output, "crashed"), "") << output;
}

TEST(ProgramTest, ACrashReportOfTheProgramMakesTheBadEndingACrash) {
  testing::TemporaryFolder home;
  const std::filesystem::path reports = home.path() / "Library/Logs/DiagnosticReports";
  std::filesystem::create_directories(reports);
  runAndKill(home.path(), "");
  // Written after the first launch, as the system writes it when the program crashes.
  std::ofstream(reports / "velmora-2026-12-16-174502.ips")
      << "{\"app_name\":\"velmora\",\"bug_type\":\"309\",\"name\":\"velmora\"}\n"
      << "{\n  \"procName\" : \"velmora\",\n  \"exception\" : "
         "{\"codes\":\"0x1\",\"type\":\"EXC_BAD_ACCESS\",\"signal\":\"SIGSEGV\"},\n"
      << "  \"threads\" : [{\"triggered\":true,\"frames\":[]}]\n}\n";
  const std::string output = secondRun(home.path());
  const std::string report = queued(output, "crashed");
  ASSERT_FALSE(report.empty()) << output;
  EXPECT_NE(report.find("\"exception\":\"EXC_BAD_ACCESS (SIGSEGV)\""), std::string::npos) << report;
  EXPECT_EQ(queued(output, "ended-badly"), "") << output;
  EXPECT_LT(output.find(report), output.find(queued(output, "started"))) << output;
}

TEST(ProgramTest, ReportsAreDeliveredToTheServiceAndSaySo) {
  testing::TemporaryFolder home;
  testing::LocalHttpsServer server;
  Program program({"--home", home.path().string(), "--service", server.address("/api/"),
                   "--certificate-authorities", testing::testCertificates().authority.string()});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("usage report started delivered"), std::string::npos)
      << program.output;
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/usage");
  EXPECT_NE(received[0].body.find("\"event\":\"started\""), std::string::npos);
}

TEST(ProgramTest, AReportThatCannotBeDeliveredSaysSoAndStaysForTheNextLaunch) {
  testing::TemporaryFolder home;
  Program first({"--home", home.path().string()});  // the service's port listens to nothing
  first.closeInput();
  EXPECT_EQ(first.wait(), 0);
  EXPECT_NE(first.output.find("usage report started not delivered"), std::string::npos)
      << first.output;
  testing::LocalHttpsServer server;
  Program second({"--home", home.path().string(), "--service", server.address("/api/"),
                  "--certificate-authorities", testing::testCertificates().authority.string()});
  second.closeInput();
  EXPECT_EQ(second.wait(), 0) << second.output;
  // The first run's report goes first, then the bad ending and this run's start.
  ASSERT_EQ(server.received().size(), 3u) << second.output;
  EXPECT_NE(server.received()[0].body.find("\"event\":\"started\""), std::string::npos);
  EXPECT_NE(server.received()[1].body.find("\"event\":\"ended-badly\""), std::string::npos);
}

TEST(ProgramTest, TheFeedbackFormOpensFromTheMenuAndShowsAFailedSend) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string()});
  program.write(
      "choose Send Feedback…\nfeedback message It crashes when I type\nfeedback tick\n"
      "feedback send\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  const std::string& output = program.output;
  EXPECT_NE(output.find("window \"Send Feedback\""), std::string::npos) << output;
  EXPECT_NE(output.find("[It crashes when I type|]"), std::string::npos) << output;
  EXPECT_NE(output.find("It sounds like something is not working."), std::string::npos) << output;
  EXPECT_NE(output.find("[ ] Include the versions"), std::string::npos) << output;
  EXPECT_NE(output.find("Not included."), std::string::npos) << output;
  EXPECT_NE(output.find("The feedback could not be sent."), std::string::npos) << output;
  EXPECT_NE(output.find("[Send by E-mail Instead…]"), std::string::npos) << output;
}

}  // namespace
}  // namespace velmora
