#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "desktop/CurlHttp.h"
#include "desktop/ViewSearch.h"
#include "reporting/UsageKeys.h"
#include "shell/AppDelegate.h"
#include "support/AppHarness.h"
#include "support/HeldHttp.h"
#include "support/LocalHttpsServer.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;

constexpr const char* service = "https://reports.example/api/";

// The value of a JSON member that is a string, read plainly from a compact body.
std::string member(const std::string& body, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const auto at = body.find(key);
  if (at == std::string::npos) {
    return "(absent)";
  }
  std::string value;
  for (auto i = at + key.size(); i < body.size() && body[i] != '"'; ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) {
      ++i;
      value += body[i] == 'n' ? '\n' : body[i];
    } else {
      value += body[i];
    }
  }
  return value;
}

// Velmora launched on the simulated desk, its usage reports and feedback held until the test
// answers them. The launch's reports are delivered, so that each quit starts with an empty queue.
struct QuitDesk {
  QuitDesk() {
    desk.launch();
    deliverUsage();
  }
  ~QuitDesk() {
    while (!usageHttp.pending.empty()) {
      usageHttp.answer(std::nullopt);
    }
    while (!desk.http.pending.empty()) {
      desk.http.answer(std::nullopt);
    }
  }

  void deliverUsage() {
    desk.settle();
    while (!usageHttp.pending.empty()) {
      usageHttp.answer(204);
      desk.settle();
    }
  }
  // The status menu's "Quit Velmora" or Command-Q.
  void quit() {
    desk.application.terminate();
    desk.settle();
  }
  void sigterm() {
    ASSERT_TRUE(desk.termination.send());
    desk.settle();
  }
  // The system's notice, then its request to terminate.
  void powerOff() {
    desk.workspace.powerOff([this] { desk.application.terminate(); });
    desk.settle();
  }
  // Moves the first launch into the past, as if the program had been installed that long ago.
  void firstLaunchedAgo(std::chrono::hours age) {
    desk.defaults.set("firstSessionStart", PropertyValue{PropertyDate{desk.clock.now() - age}});
  }
  void relaunch() {
    desk.updater.isRelaunching = true;
    quit();
  }
  desktop::HeadlessAlert* question() { return desk.windows.runningAlert(); }
  Button* questionButton(const std::string& title) {
    return question() ? desktop::findButton(*question()->window()->contentView(), title) : nullptr;
  }
  void answer(const std::string& choice, const std::string& comment, const std::string& button) {
    ASSERT_NE(question(), nullptr);
    if (!choice.empty()) {
      ASSERT_NE(questionButton(choice), nullptr) << choice;
      questionButton(choice)->performClick();
    }
    if (!comment.empty()) {
      desktop::HeadlessWindow& window = *question()->window();
      ASSERT_TRUE(window.makeFirstResponder(desktop::findView<TextField>(*window.contentView())));
      window.type(comment);
    }
    ASSERT_NE(questionButton(button), nullptr) << button;
    questionButton(button)->performClick();
    desk.settle();
  }
  // The events of the usage reports being sent, in order.
  std::vector<std::string> usagePosted() const {
    std::vector<std::string> events;
    for (const auto& pending : usageHttp.pending) {
      events.push_back(member(pending.request.body.value_or(""), "event"));
    }
    return events;
  }
  bool asked() const { return desk.defaults.boolean(usageKeys::askedWhyQuit).value_or(false); }
  bool runEnded() const { return !desk.defaults.boolean(usageKeys::running).value_or(true); }
  bool ended() const { return desk.application.exitStatus().has_value(); }

  test::HeldHttp usageHttp;
  AppHarness desk{
      [this](Usage::Report report) { return Usage::post(std::move(report), usageHttp, service); }};
};

TEST(QuitPathTest, EndingsOtherThanAnOrdinaryQuitNeverAskAndLeaveTheQuestionForLater) {
  struct Case {
    const char* how;
    std::function<void(QuitDesk&)> end;
    std::vector<std::string> posted;
  };
  const std::vector<Case> cases{
      {"SIGTERM", [](QuitDesk& d) { d.sigterm(); }, {"terminated"}},
      {"power-off", [](QuitDesk& d) { d.powerOff(); }, {"shutdown"}},
      {"relaunch", [](QuitDesk& d) { d.relaunch(); }, {}},
      // The ending is chosen by the first rule that holds.
      {"power-off during a relaunch after SIGTERM",
       [](QuitDesk& d) {
         d.desk.updater.isRelaunching = true;
         d.desk.workspace.powerOff();
         d.sigterm();
       },
       {"shutdown"}},
      {"relaunch after SIGTERM",
       [](QuitDesk& d) {
         d.desk.updater.isRelaunching = true;
         d.sigterm();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QuitDesk d;
    c.end(d);
    EXPECT_EQ(d.question(), nullptr);
    EXPECT_FALSE(d.asked());
    EXPECT_TRUE(d.runEnded());
    EXPECT_EQ(d.usagePosted(), c.posted);
    EXPECT_TRUE(d.desk.http.pending.empty()) << "no feedback";
    // The reply comes as soon as the reports are sent, well before the cap.
    d.deliverUsage();
    EXPECT_EQ(d.desk.application.exitStatus(), 0);
    d.desk.passTime(2s);
    EXPECT_EQ(d.desk.application.replies(), 1);
  }
}

TEST(QuitPathTest, TheFirstOrdinaryQuitInTheFirstWeekAsksOnceAndQuitSendsNoFeedback) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Quit");
    QuitDesk d;
    d.firstLaunchedAgo(6 * 24h);
    d.quit();
    ASSERT_NE(d.question(), nullptr);
    EXPECT_TRUE(d.asked());
    EXPECT_FALSE(d.runEnded()) << "nothing of the quit happens while the question is open";
    EXPECT_TRUE(d.usagePosted().empty());
    // The question waits as long as the user does.
    d.desk.passTime(10min);
    EXPECT_FALSE(d.ended());
    if (escape) {
      d.question()->window()->pressKey(KeyEquivalent::escape);
      d.desk.settle();
    } else {
      d.answer("It's too expensive", "", "Quit");
    }
    EXPECT_EQ(d.question(), nullptr);
    EXPECT_TRUE(d.runEnded());
    EXPECT_EQ(d.usagePosted(), std::vector<std::string>{"quit"});
    EXPECT_TRUE(d.desk.http.pending.empty()) << "no feedback";
    EXPECT_FALSE(d.ended());
    d.deliverUsage();
    EXPECT_EQ(d.desk.application.exitStatus(), 0);
  }
}

TEST(QuitPathTest, SendAndQuitSendsTheAnswerAlongsideTheUsageReportsAndEndsWhenBothAreDone) {
  QuitDesk d;
  d.firstLaunchedAgo(2 * 24h);  // past the first day: nothing is chosen in advance
  d.quit();
  ASSERT_NE(d.questionButton("Send and Quit"), nullptr);
  EXPECT_FALSE(d.questionButton("Send and Quit")->isEnabled());
  d.answer("Something else", "  Word crashed twice\n", "Send and Quit");

  // Both requests are out at once.
  EXPECT_EQ(d.usagePosted(), std::vector<std::string>{"quit"});
  ASSERT_EQ(d.desk.http.pending.size(), 1u);
  const test::HeldHttp::Pending& feedback = d.desk.http.pending.front();
  EXPECT_EQ(feedback.request.address, Config::service() + "feedback");
  const std::string body = feedback.request.body.value_or("");
  EXPECT_EQ(member(body, "message"), "Something else\n\nWord crashed twice");
  EXPECT_EQ(member(body, "replyTo"), "");
  EXPECT_EQ(member(body, "kind"), "early-quit");
  EXPECT_EQ(member(body, "versions"), Feedback::versions(d.desk.feedbackWindow.sources()));

  d.deliverUsage();
  EXPECT_FALSE(d.ended()) << "the answer is still being sent";
  d.desk.http.answer(204);
  d.desk.settle();
  EXPECT_EQ(d.desk.application.exitStatus(), 0);
  d.desk.passTime(2s);
  EXPECT_EQ(d.desk.application.replies(), 1) << "the late call of the cap does nothing";
}

TEST(QuitPathTest, WithoutAnswersTheApplicationEndsOneAndAHalfSecondsAfterTheQuestionClosed) {
  QuitDesk d;
  d.quit();
  d.desk.passTime(30s);  // the question stays open for a while
  d.answer("I was only trying it", "", "Send and Quit");
  EXPECT_EQ(d.usagePosted().size(), 1u);
  EXPECT_EQ(d.desk.http.pending.size(), 1u);
  d.desk.passTime(1499ms);
  EXPECT_FALSE(d.ended());
  d.desk.passTime(1ms);
  EXPECT_EQ(d.desk.application.exitStatus(), 0);
  // The answers that come after the end change nothing more.
  d.deliverUsage();
  d.desk.http.answer(204);
  d.desk.settle();
  EXPECT_EQ(d.desk.application.replies(), 1);
}

TEST(QuitPathTest, DidNotWorkChoosesGetHelpWhichCancelsTheQuitAndShowsTheFirstDayHelp) {
  QuitDesk d;
  d.quit();  // the first day, no sequence completed
  ASSERT_NE(d.question(), nullptr);
  ASSERT_NE(d.questionButton("Get Help"), nullptr);
  EXPECT_TRUE(d.questionButton("Get Help")->isEnabled());
  d.answer("", "Nothing shows in Word", "Get Help");

  EXPECT_TRUE(d.desk.delegate().welcome.window().isVisible());
  EXPECT_EQ(d.desk.delegate().welcome.heading().text(), "Not working yet?");
  ASSERT_EQ(d.desk.http.pending.size(), 1u);
  const std::string body = d.desk.http.pending.front().request.body.value_or("");
  EXPECT_EQ(member(body, "message"), "It didn't work for me\n\nNothing shows in Word");
  EXPECT_EQ(member(body, "kind"), "early-quit");
  // No ending, no usage report, and the application goes on running.
  EXPECT_FALSE(d.runEnded());
  EXPECT_TRUE(d.usagePosted().empty());
  d.desk.http.answer(std::nullopt);  // a lost answer is not sent again
  d.desk.passTime(5s);
  EXPECT_FALSE(d.ended());
  EXPECT_TRUE(d.desk.http.pending.empty());

  // The question is used up: the next quit, the same day, ends without it.
  d.quit();
  EXPECT_EQ(d.question(), nullptr);
  EXPECT_EQ(d.usagePosted(), std::vector<std::string>{"quit"});
  d.deliverUsage();
  EXPECT_EQ(d.desk.application.exitStatus(), 0);
}

// The system does not wait for the user: a SIGTERM or a power-off closes the open question
// unanswered, and the run ends as the system ended it, within 1.5 s. On the first day without a
// completed sequence "It didn't work for me" is chosen already; on the second nothing is.
TEST(QuitPathTest, ASignalOrAPowerOffWhileTheQuestionIsOpenClosesItAndEndsTheRunAsTheSystemDid) {
  struct Case {
    const char* how;
    std::chrono::hours firstLaunchAge;
    bool answerUnderWay;
    std::function<void(QuitDesk&)> end;
    std::string posted;
  };
  const auto sigterm = [](QuitDesk& d) { d.sigterm(); };
  const auto powerOff = [](QuitDesk& d) { d.powerOff(); };
  const std::vector<Case> cases{
      {"SIGTERM, help chosen", 0h, false, sigterm, "terminated"},
      {"power-off, help chosen", 0h, false, powerOff, "shutdown"},
      {"SIGTERM, nothing chosen", 30h, false, sigterm, "terminated"},
      {"SIGTERM, an answer and a comment under way", 30h, true, sigterm, "terminated"},
      {"power-off, an answer and a comment under way", 30h, true, powerOff, "shutdown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QuitDesk d;
    d.firstLaunchedAgo(c.firstLaunchAge);
    d.quit();
    ASSERT_NE(d.question(), nullptr);
    if (c.answerUnderWay) {
      d.questionButton("It's too expensive")->performClick();
      desktop::HeadlessWindow& window = *d.question()->window();
      ASSERT_TRUE(window.makeFirstResponder(desktop::findView<TextField>(*window.contentView())));
      window.type("half typed");
    }
    c.end(d);
    EXPECT_EQ(d.question(), nullptr) << "the question is closed";
    EXPECT_TRUE(d.runEnded());
    EXPECT_EQ(d.usagePosted(), std::vector<std::string>{c.posted});
    EXPECT_TRUE(d.desk.http.pending.empty()) << "nothing is sent as feedback";
    EXPECT_NE(d.desk.delegate().welcome.heading().text(), "Not working yet?");
    // Without answers the application ends 1.5 s after the signal.
    d.desk.passTime(1499ms);
    EXPECT_FALSE(d.ended());
    d.desk.passTime(1ms);
    EXPECT_EQ(d.desk.application.exitStatus(), 0);
    d.deliverUsage();
    EXPECT_EQ(d.desk.application.replies(), 1);
  }
}

// Without a network each report fails at once, so a quit path is over before the next request
// to terminate comes, as when the system powers off after the user answered the question. Every
// path records the run's end once: one end report is kept for the next launch.
TEST(QuitPathTest, EveryPathRecordsTheEndOfTheRunOnceWhoeverAsksAgain) {
  const auto quit = [](AppHarness& d) {
    d.application.terminate();
    d.settle();
  };
  const auto powerOff = [](AppHarness& d) {
    d.workspace.powerOff([&d] { d.application.terminate(); });
    d.settle();
  };
  const auto sigterm = [](AppHarness& d) {
    ASSERT_TRUE(d.termination.send());
    d.settle();
  };
  const auto answerQuit = [](AppHarness& d) {
    ASSERT_NE(d.windows.runningAlert(), nullptr);
    d.windows.runningAlert()->window()->pressKey(KeyEquivalent::escape);
    d.settle();
  };
  struct Case {
    const char* how;
    std::vector<std::function<void(AppHarness&)>> steps;
    std::string ending;
  };
  const std::vector<Case> cases{
      {"power-off", {powerOff}, "shutdown"},
      {"SIGTERM", {sigterm}, "terminated"},
      {"quit, then a power-off while the question is open", {quit, powerOff}, "shutdown"},
      {"quit, then SIGTERM while the question is open", {quit, sigterm}, "terminated"},
      {"quit answered, then a power-off", {quit, answerQuit, powerOff}, "quit"},
      {"quit answered, then a quit", {quit, answerQuit, quit}, "quit"},
      {"SIGTERM, then a power-off", {sigterm, powerOff}, "terminated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    AppHarness d;  // its reports are never delivered
    d.launch();
    for (const auto& step : c.steps) {
      step(d);
    }
    EXPECT_EQ(d.application.exitStatus(), 0);
    std::vector<std::string> kept;
    for (const Usage::Report& report : d.usage->queue()) {
      kept.emplace_back(text(report.event));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"started", c.ending}));
  }
}

TEST(QuitPathTest, TheEighthDayAndAMissingFirstLaunchNeitherAskNorUseUpTheQuestion) {
  struct Case {
    const char* how;
    std::function<void(QuitDesk&)> before;
  };
  const std::vector<Case> cases{
      {"the eighth day", [](QuitDesk& d) { d.firstLaunchedAgo(7 * 24h + 1h); }},
      {"no first launch", [](QuitDesk& d) { d.desk.defaults.remove("firstSessionStart"); }},
      {"a first launch that is no date",
       [](QuitDesk& d) { d.desk.defaults.set("firstSessionStart", PropertyValue{"yesterday"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QuitDesk d;
    c.before(d);
    d.quit();
    EXPECT_EQ(d.question(), nullptr);
    EXPECT_FALSE(d.asked());
    EXPECT_EQ(d.usagePosted(), std::vector<std::string>{"quit"});
    d.desk.passTime(1500ms);
    EXPECT_EQ(d.desk.application.exitStatus(), 0);
  }
}

// Sends through libcurl to whatever it is given once the desk's main loop exists.
class LaterHttp final : public Http {
 public:
  void post(HttpPost request, std::function<void(HttpStatus)> done) override {
    to->post(std::move(request), std::move(done));
  }
  Http* to = nullptr;
};

// The usage reports and the answer go over HTTPS to a server on this machine; the main loop is
// turned by the test, its time moved only by the test.
struct ServedDesk {
  ServedDesk() {
    http.to = curl.get();
    desk.launch();
    // The launch's reports are delivered before the server is told how to answer the quit.
    EXPECT_TRUE(desk.mainLoop.runUntil([this] { return !desk.usage->isSending(); }));
    desk.settle();
    launchRequests = server.received().size();
  }
  ~ServedDesk() {
    answers.open();
    curl.reset();  // stops the requests under way; their ends then reach the loop
    desk.settle();
  }
  void quitAnswering(const std::string& choice) {
    desk.defaults.set("firstSessionStart", PropertyValue{PropertyDate{desk.clock.now() - 48h}});
    desk.application.terminate();
    desk.settle();
    desktop::HeadlessWindow& question = *desk.windows.runningAlert()->window();
    desktop::findButton(*question.contentView(), choice)->performClick();
    desktop::findButton(*question.contentView(), "Send and Quit")->performClick();
    desk.settle();
  }
  // The paths of the requests that came since the launch's, sorted.
  std::vector<std::string> pathsSinceLaunch() const {
    std::vector<std::string> paths;
    const auto received = server.received();
    for (std::size_t i = launchRequests; i < received.size(); ++i) {
      paths.push_back(received[i].path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  testing::LocalHttpsServer server;
  std::size_t launchRequests = 0;
  testing::Gate answers;
  LaterHttp http;
  AppHarness desk{[this](Usage::Report report) {
                    return Usage::post(std::move(report), http, server.address("/api/"));
                  },
                  &http, server.address("/api/")};
  std::unique_ptr<desktop::CurlHttp> curl =
      std::make_unique<desktop::CurlHttp>(desk.mainLoop, testing::testCertificates().authority);
};

TEST(QuitPathTest, AServerThatAnswersAtOnceEndsTheRunAsSoonAsBothSendsAreDone) {
  ServedDesk served;
  const auto before = served.desk.mainLoop.elapsed();
  served.quitAnswering("I was only trying it");
  ASSERT_TRUE(served.desk.mainLoop.runUntil(
      [&] { return served.desk.application.exitStatus().has_value(); }));
  EXPECT_EQ(served.desk.application.exitStatus(), 0);
  EXPECT_EQ(served.desk.mainLoop.elapsed(), before) << "no time of the loop passed";
  EXPECT_EQ(served.pathsSinceLaunch(), (std::vector<std::string>{"/api/feedback", "/api/usage"}));
  EXPECT_TRUE(served.desk.usage->queue().empty());
}

TEST(QuitPathTest, AServerThatNeverAnswersEndsTheRunOneAndAHalfSecondsAfterTheQuestion) {
  ServedDesk served;
  served.server.answerWith([&served](auto&, httplib::Response& response) {
    served.answers.wait();
    response.status = 204;
  });
  served.quitAnswering("It's too expensive");
  ASSERT_TRUE(served.server.waitForRequests(served.launchRequests + 2));
  EXPECT_EQ(served.pathsSinceLaunch(), (std::vector<std::string>{"/api/feedback", "/api/usage"}));
  served.desk.passTime(1499ms);
  EXPECT_FALSE(served.desk.application.exitStatus().has_value());
  served.desk.passTime(1ms);
  EXPECT_EQ(served.desk.application.exitStatus(), 0);
  // What was not sent stays queued for the next run.
  ASSERT_EQ(served.desk.usage->queue().size(), 1u);
  EXPECT_EQ(text(served.desk.usage->queue().front().event), "quit");
}

}  // namespace
}  // namespace velmora
