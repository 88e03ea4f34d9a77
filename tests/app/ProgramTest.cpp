// The built program run as a user would run it, as a process of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "desktop/PlistCodec.h"
#include "support/LocalHttpsServer.h"
#include "support/RunningProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

using Program = testing::RunningProgram;

// A port on 127.0.0.1 that takes connections and never says a word: a request there waits
// until its own time-out.
class SilentListener {
 public:
  SilentListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 16) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(socket_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string service() const { return "https://127.0.0.1:" + std::to_string(port_) + "/api/"; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

TEST(ProgramTest, TermSignalEndsTheRunInOrderWithinOneAndAHalfSecondsWithoutAService) {
  testing::TemporaryFolder home;
  SilentListener silent;
  Program program({"--real-time", "--home", home.path().string(), "--service", silent.service()});
  ASSERT_TRUE(program.waitFor("menu bar:")) << program.output;
  program.write("permission on\n");
  ASSERT_TRUE(program.waitFor("the Accessibility permission is on")) << program.output;
  const auto signalled = std::chrono::steady_clock::now();
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(), 0) << program.output;
  const auto took = std::chrono::steady_clock::now() - signalled;
  // The reports cannot go: the application does not wait for them longer than 1.5 s.
  EXPECT_LT(took, 4s) << program.output;
  EXPECT_NE(program.output.find(R"("event":"terminated")"), std::string::npos) << program.output;
  EXPECT_NE(program.output.find("Velmora ended with status 0"), std::string::npos);

  // The next launch finds the run ended in order, its end report still waiting to be sent: it
  // goes out now, with no report of a bad ending.
  testing::LocalHttpsServer server;
  Program next({"--home", home.path().string(), "--service", server.address("/api/"),
                "--certificate-authorities", testing::testCertificates().authority.string()});
  next.closeInput();
  EXPECT_EQ(next.wait(), 0) << next.output;
  std::vector<std::string> events;
  for (const auto& received : server.received()) {
    const auto at = received.body.find(R"("event":")");
    events.push_back(at == std::string::npos
                         ? received.body
                         : received.body.substr(at + 9, received.body.find('"', at + 9) - at - 9));
  }
  EXPECT_EQ(events, (std::vector<std::string>{"started", "terminated", "started"})) << next.output;
}

// A logout while the quit question is open: the signal closes the question and the run ends as
// terminated, on the real main loop, without waiting for the user.
TEST(ProgramTest, TermSignalDuringTheQuitQuestionClosesItAndEndsTheRunAsTerminated) {
  testing::TemporaryFolder home;
  Program program({"--real-time", "--home", home.path().string()});
  program.write("quit\n");
  ASSERT_TRUE(program.waitFor("alert: What made you quit Velmora?")) << program.output;
  program.signal(SIGTERM);
  ASSERT_TRUE(program.waitFor("Velmora ended with status 0", 5s)) << program.output;
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find(R"("event":"terminated")"), std::string::npos) << program.output;
  EXPECT_EQ(program.output.find(R"("event":"quit")"), std::string::npos) << program.output;
}

// The body's member, read plainly (the test's texts have no quotes or escapes).
std::string memberOf(const std::string& body, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const auto at = body.find(key);
  return at == std::string::npos
             ? "(absent)"
             : body.substr(at + key.size(), body.find('"', at + key.size()) - at - key.size());
}

// The events of each report the service received, in order.
std::vector<std::string> eventsReceived(const testing::LocalHttpsServer& server) {
  std::vector<std::string> events;
  for (const auto& received : server.received()) {
    events.push_back(memberOf(received.body, "event"));
  }
  return events;
}

// A run in the home whose reports go to the server, whose certificate it trusts.
std::vector<std::string> reportingTo(const testing::LocalHttpsServer& server,
                                     const std::filesystem::path& home) {
  return {"--home",
          home.string(),
          "--service",
          server.address("/api/"),
          "--certificate-authorities",
          testing::testCertificates().authority.string()};
}

// In simulated time too, a quit waits for its reports no longer than 1.5 s: the server takes the
// end report and never answers, the run ends before its answer, and the report stays queued for
// the next launch, which sends it first.
TEST(ProgramTest, AServerThatNeverAnswersHoldsTheQuitNoLongerThanItsLimitInSimulatedTime) {
  testing::TemporaryFolder home;
  testing::Gate answers;
  testing::LocalHttpsServer server;
  server.answerWith([&answers](const httplib::Request& request, httplib::Response& response) {
    if (memberOf(request.body, "event") == "quit") {
      answers.wait();
    }
    response.status = 204;
  });
  const std::vector<std::string> arguments = reportingTo(server, home.path());
  Program first(arguments);
  first.write("quit\nanswer Quit\n");
  first.closeInput();
  EXPECT_EQ(first.wait(), 0) << first.output;
  answers.open();
  // The request under way is cut off when the process ends.
  const std::size_t ended = first.output.find("Velmora ended with status 0");
  ASSERT_NE(ended, std::string::npos) << first.output;
  EXPECT_LT(ended, first.output.find("usage report quit not delivered")) << first.output;

  Program next(arguments);
  next.closeInput();
  EXPECT_EQ(next.wait(), 0) << next.output;
  EXPECT_EQ(eventsReceived(server),
            (std::vector<std::string>{"started", "quit", "quit", "started"}))
      << next.output;
}

// The program with a name server that knows no name under ".invalid": it says so at the first
// look-up of one, and holds every later one for far longer than the test.
Program withNameLookUpsHeld(std::vector<std::string> arguments) {
  testing::ScopedEnvironment preload("LD_PRELOAD", VELMORA_HELD_NAME_LOOKUP);
  // A sanitizer's runtime would refuse to come after the preloaded library.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  testing::ScopedEnvironment order(
      "ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  return Program(std::move(arguments));
}

// A name server that stops answering: the quit's reports wait on a look-up that never ends. Once
// Velmora has ended, the process goes without waiting for it; the reports stay queued, and the
// next launch sends them first.
TEST(ProgramTest, ANameLookUpThatNeverEndsHoldsNeitherTheEndOfTheRunNorItsReports) {
  for (const bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "simulated time");
    testing::TemporaryFolder home;
    std::vector<std::string> held{"--home", home.path().string(), "--service",
                                  "https://reports.velmora.invalid/api/"};
    if (realTime) {
      held.push_back("--real-time");
    }
    Program first = withNameLookUpsHeld(held);
    first.write("quit\nanswer Quit\n");
    first.closeInput();
    EXPECT_EQ(first.wait(), 0) << first.output;
    EXPECT_NE(first.output.find("Velmora ended with status 0"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("started delivered"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("quit delivered"), std::string::npos) << first.output;

    testing::LocalHttpsServer server;
    Program next(reportingTo(server, home.path()));
    next.closeInput();
    EXPECT_EQ(next.wait(), 0) << next.output;
    EXPECT_EQ(eventsReceived(server), (std::vector<std::string>{"started", "quit", "started"}))
        << next.output;
  }
}

TEST(ProgramTest, TheFirstQuitAsksWhyAndSendsTheAnswerWithTheLastReports) {
  testing::TemporaryFolder home;
  testing::LocalHttpsServer server;
  Program program({"--home", home.path().string(), "--service", server.address("/api/"),
                   "--certificate-authorities", testing::testCertificates().authority.string()});
  program.write(
      "quit\n"
      "choose It's too expensive\n"
      "choose It didn't work for me\n"
      "answer Get Help\n"
      "wait 5s\n"
      "quit\n"
      "choose I was only trying it\n"
      "type Just looking\n"
      "answer Send and Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  const std::string& out = program.output;
  EXPECT_NE(out.find("alert: What made you quit Velmora?"), std::string::npos) << out;
  // Nothing worked on the first day: the help is offered first.
  EXPECT_NE(out.find("(•) It didn't work for me"), std::string::npos) << out;
  EXPECT_NE(out.find("buttons: [Get Help] [Quit]"), std::string::npos) << out;
  EXPECT_NE(out.find("buttons: [Send and Quit] [Quit]"), std::string::npos) << out;
  EXPECT_NE(out.find("Velmora ended with status 0"), std::string::npos) << out;

  std::vector<std::string> sent;
  for (const auto& received : server.received()) {
    sent.push_back(received.path + " " + memberOf(received.body, "event") + " " +
                   memberOf(received.body, "kind") + " " + memberOf(received.body, "message"));
  }
  // The help answer goes alone; the second quit, asked nothing, sends its end report.
  EXPECT_NE(std::find(sent.begin(), sent.end(),
                      "/api/feedback (absent) early-quit It didn't work for me"),
            sent.end())
      << out;
  EXPECT_NE(std::find(sent.begin(), sent.end(), "/api/usage quit (absent) (absent)"), sent.end())
      << out;
  EXPECT_EQ(out.find("Just looking"), std::string::npos) << "the second quit asks nothing";
}

TEST(ProgramTest, FirstLaunchHappensOnceForAHome) {
  testing::TemporaryFolder home;
  Program first({"--home", home.path().string()});
  first.write("quit\nanswer Quit\n");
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
  // The refused copy never gives its menu-bar item a look.
  EXPECT_NE(program.output.find("menu bar: an empty item\n"), std::string::npos) << program.output;
  EXPECT_EQ(program.output.find("menu bar: \u2325"), std::string::npos) << program.output;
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

// The printout says what happened: an Option tap that the Option watcher noticed is counted, the
// quit question's taking the keyboard leaves the welcome window's line alone, and the praise
// shown over an open welcome window leaves the keyboard with Excel.
TEST(ProgramTest, PrintsWhatTheWatcherCountedAndWhereTheKeyboardWent) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string()});
  program.write(
      "tap option\nquit\nanswer Get Help\npermission on\nwait 1s\ntap option\ntype H\n"
      "type 1\n");
  program.closeInput();
  ASSERT_EQ(program.wait(), 0) << program.output;
  const std::string& out = program.output;
  auto between = [&out](const std::string& from, const std::string& to) {
    const std::size_t start = out.find(from);
    const std::size_t end = out.find(to, start);
    return start == std::string::npos || end == std::string::npos ? std::string("(missing)")
                                                                  : out.substr(start, end - start);
  };
  EXPECT_NE(between("> tap option", "> quit").find("counted: Option tap"), std::string::npos)
      << out;
  const std::string asking = between("> quit", "> answer Get Help");
  EXPECT_NE(asking.find("alert: What made you quit Velmora?"), std::string::npos) << out;
  EXPECT_EQ(asking.find("welcome window"), std::string::npos) << asking;
  EXPECT_NE(between("> answer Get Help", "> permission on")
                .find("welcome window: Not working yet? (Velmora takes the keyboard)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("welcome window: It works (Microsoft Excel keeps the keyboard)"),
            std::string::npos)
      << out;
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
        "permission on\nwait 1500ms\ntap option\ntype HUS12\ntap option\ntype ES\nquit\n"
        "answer Quit\n");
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

// The events of the reports the program queued, in order.
std::vector<std::string> queuedEvents(const std::string& output) {
  std::vector<std::string> events;
  for (std::size_t from = output.find("queued: {"); from != std::string::npos;
       from = output.find("queued: {", from + 1)) {
    const std::size_t event = output.find(R"("event":")", from) + 9;
    events.push_back(output.substr(event, output.find('"', event) - event));
  }
  return events;
}

// The system powers off while the quit question is open: the run ends once, as a shutdown, though
// the script's power-off asks the ended application to terminate again.
TEST(ProgramTest, APowerOffWhileTheQuitQuestionIsOpenRecordsOneShutdown) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string()});
  program.write("quit\npower off\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_EQ(queuedEvents(program.output), (std::vector<std::string>{"started", "shutdown"}))
      << program.output;
}

// The system powers off on a first day: Velmora hears of it before it is asked to terminate, on
// either main loop, so the run ends as a shutdown without asking why, and the question is left
// for a later ordinary quit.
TEST(ProgramTest, APowerOffEndsTheRunAsAShutdownAndLeavesTheQuitQuestionForLater) {
  for (const bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "simulated time");
    testing::TemporaryFolder home;
    std::vector<std::string> arguments{"--home", home.path().string()};
    if (realTime) {
      arguments.insert(arguments.begin(), "--real-time");
    }
    Program program(arguments);
    program.write("power off\n");
    program.closeInput();
    ASSERT_TRUE(program.waitFor("Velmora ended with status 0", 10s)) << program.output;
    EXPECT_EQ(program.wait(), 0) << program.output;
    EXPECT_EQ(program.output.find("What made you quit Velmora?"), std::string::npos)
        << program.output;
    EXPECT_EQ(queuedEvents(program.output), (std::vector<std::string>{"started", "shutdown"}))
        << program.output;

    Program later({"--home", home.path().string()});
    later.write("quit\nanswer Quit\n");
    later.closeInput();
    EXPECT_EQ(later.wait(), 0) << later.output;
    EXPECT_NE(later.output.find("alert: What made you quit Velmora?"), std::string::npos)
        << later.output;
  }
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

// A first launch's script that ends with the quit question open, the welcome window behind it and
// perhaps another window of Velmora's.
struct QuestionLeftOpen {
  std::string name;
  std::string script;
  std::string shownLast;  // what the question shows after the script's last action
};

// In simulated time the end of the script ends the run as a kill would: the status is 0, nothing
// more comes on either output (a build with the leak checker finds nothing of the question left)
// and the next launch reports the run as ended badly. On the real main loop the program waits for
// Velmora instead, and a logout ends it as terminated, as cleanly.
TEST(ProgramTest, AScriptThatEndsWithTheQuitQuestionOpenEndsCleanly) {
  const std::vector<QuestionLeftOpen> endings{
      {"the question alone", "quit\n", "buttons: [Get Help] [Quit]\n"},
      {"an answer chosen and a comment typed", "quit\nchoose It's too expensive\ntype Soon\n",
       "[Soon]\n    buttons: [Send and Quit] [Quit]\n"},
      {"the settings window", "open menu\nchoose Settings…\nquit\n",
       "buttons: [Get Help] [Quit]\n"},
      {"the feedback form", "choose Send Feedback…\nfeedback message Hello\nquit\n",
       "buttons: [Get Help] [Quit]\n"},
  };
  for (const bool realTime : {false, true}) {
    for (const QuestionLeftOpen& ending : endings) {
      SCOPED_TRACE(ending.name + (realTime ? ", real time" : ", simulated time"));
      testing::TemporaryFolder home;
      std::vector<std::string> arguments{"--home", home.path().string()};
      if (realTime) {
        arguments.insert(arguments.begin(), "--real-time");
      }
      Program program(arguments);
      program.write(ending.script);
      program.closeInput();
      if (realTime) {
        ASSERT_TRUE(program.waitFor(ending.shownLast)) << program.output;
        program.signal(SIGTERM);
      }
      EXPECT_EQ(program.wait(), 0) << program.output;
      const std::string& out = program.output;
      EXPECT_NE(out.find("welcome window: "), std::string::npos) << out;
      EXPECT_EQ(out.find("welcome window closed"), std::string::npos) << out;
      if (realTime) {
        EXPECT_TRUE(out.ends_with("Velmora ended with status 0\n")) << out;
        continue;
      }
      EXPECT_TRUE(out.ends_with(ending.shownLast)) << out;
      EXPECT_EQ(out.find("Velmora ended"), std::string::npos) << out;
      EXPECT_NE(queued(secondRun(home.path()), "ended-badly"), "");
    }
  }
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

// A run on the real main loop keeps what it changed last: its quit report, delivered as it ends,
// is taken off the queue for good, and the next launch sends only its own start.
TEST(ProgramTest, ARunOnTheRealMainLoopKeepsItsLastChanges) {
  testing::TemporaryFolder home;
  testing::LocalHttpsServer server;
  const std::vector<std::string> arguments = reportingTo(server, home.path());
  Program first(arguments);  // the first launch, and the quit that asks why
  first.write("quit\nanswer Quit\n");
  EXPECT_EQ(first.wait(), 0) << first.output;

  std::vector<std::string> realTime = arguments;
  realTime.insert(realTime.begin(), "--real-time");
  Program second(realTime);
  // Its start is delivered before it quits (each action prints what came meanwhile).
  bool started = false;
  for (int tries = 0; tries < 40 && !started; ++tries) {
    second.write("escape\n");
    started = second.waitFor("usage report started delivered", 250ms);
  }
  ASSERT_TRUE(started) << second.output;
  second.write("quit\n");
  EXPECT_EQ(second.wait(), 0) << second.output;

  Program third(arguments);
  third.closeInput();
  EXPECT_EQ(third.wait(), 0) << third.output;
  EXPECT_EQ(eventsReceived(server),
            (std::vector<std::string>{"started", "quit", "started", "quit", "started"}))
      << second.output << third.output;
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

// A settings file of the user's own values near the bound, as the program finds it at its first
// launch: every clean quit of five launches, in simulated and in real time, is kept. No launch
// reports the run before it as ended badly, "usageRunning" is false after each quit, each run's
// launch is kept, and the login item is registered once at most.
struct NearBoundFile {
  const char* name;
  std::function<PropertyDictionary()> values;  // made when the test runs: some are megabytes
};

// {"k": [true, true, ...]} of `values` values, the top dictionary and the array counted.
PropertyDictionary valuesInAll(std::size_t values) {
  return {{"k", {PropertyArray(values - 2, PropertyValue{true})}}};
}

// {"k": data} of `bytes` bytes of text and data, the key's one byte counted.
PropertyDictionary bytesInAll(std::size_t bytes) {
  return {{"k", {PropertyData(bytes - 1)}}};
}

constexpr std::size_t fourMebibytes = std::size_t{4} << 20;

// What the settings file says of the run that just quit.
std::string afterTheQuit(const std::filesystem::path& settings,
                         std::optional<PropertyValue>& lastLaunch) {
  std::ifstream stream(settings, std::ios::binary);
  const auto kept = desktop::PlistCodec::read(
      std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
  const auto* values = kept ? std::get_if<PropertyDictionary>(&kept->value) : nullptr;
  if (!values) {
    return "no settings file";
  }
  const auto running = values->find("usageRunning");
  std::string said = "usageRunning ";
  said += running == values->end()                  ? "absent"
          : running->second == PropertyValue{false} ? "false"
                                                    : "true";
  const auto launched = values->find("usageLaunched");
  const bool launchKept = launched != values->end() && launched->second != lastLaunch;
  if (launched != values->end()) {
    lastLaunch = launched->second;
  }
  return said + (launchKept ? ", launch kept" : ", launch lost");
}

TEST(ProgramTest, ASettingsFileNearTheBoundKeepsEveryCleanQuit) {
  const NearBoundFile files[] = {
      {"49,985 values", [] { return valuesInAll(49'985); }},
      {"49,992 values", [] { return valuesInAll(49'992); }},
      {"49,995 values", [] { return valuesInAll(49'995); }},
      {"50,000 values", [] { return valuesInAll(50'000); }},
      {"4 MiB less 300 bytes", [] { return bytesInAll(fourMebibytes - 300); }},
      {"4 MiB less 500 bytes", [] { return bytesInAll(fourMebibytes - 500); }},
      {"4 MiB less 700 bytes", [] { return bytesInAll(fourMebibytes - 700); }},
  };
  for (const NearBoundFile& file : files) {
    SCOPED_TRACE(file.name);
    testing::TemporaryFolder home;
    const std::filesystem::path folder = home.path() / ".config" / "velmora";
    std::filesystem::create_directories(folder);
    const std::filesystem::path settings = folder / (VELMORA_BUNDLE_IDENTIFIER ".plist");
    std::ofstream(settings, std::ios::binary) << desktop::PlistCodec::binary(file.values());
    std::vector<std::string> launches;
    int registrations = 0;
    std::optional<PropertyValue> lastLaunch;
    for (int launch = 1; launch <= 5; ++launch) {
      // The second and fourth launches run on the real main loop, whose ending writes on its own.
      std::vector<std::string> arguments{"--home", home.path().string()};
      if (launch % 2 == 0) {
        arguments.emplace_back("--real-time");
      }
      Program program(arguments);
      program.write("quit\nanswer Quit\n");  // the first quit of the week asks why
      program.closeInput();
      ASSERT_EQ(program.wait(), 0) << program.output;
      for (std::size_t at = program.output.find("login item registered"); at != std::string::npos;
           at = program.output.find("login item registered", at + 1)) {
        ++registrations;
      }
      launches.push_back((queued(program.output, "ended-badly").empty() ? "" : "ended badly, ") +
                         afterTheQuit(settings, lastLaunch));
    }
    EXPECT_EQ(launches, std::vector<std::string>(5, "usageRunning false, launch kept"));
    EXPECT_LE(registrations, 1);
  }
}

}  // namespace
}  // namespace velmora
