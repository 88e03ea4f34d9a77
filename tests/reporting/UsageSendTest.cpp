/*
 * Tests how the usage recorder delivers its queued reports over HTTPS. Each test builds a recorder
 * over in-memory defaults whose post function sends through a libcurl client to a local HTTPS
 * server, then turns the hand-driven run loop until a drain ends. Per test, the server's handler
 * is swapped to return a chosen status or a redirect, or to wait on a gate so the test can act
 * while a request is in flight. The checks then compare the bodies the server received, how many
 * requests it handled at once, and which reports are still queued.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "desktop/CurlHttp.h"
#include "desktop/sim/ManualRunLoop.h"
#include "reporting/UsageKeys.h"
#include "support/LocalHttpsServer.h"
#include "support/UsageTesting.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpsServer;

// Only the fixed fields are set: a constant install id, the given version and an event that
// defaults to running. Expected bodies come from reportJson of the same call, so equal arguments
// give equal texts.
Usage::Report report(const std::string& version, Usage::Event event = Usage::Event::running) {
  Usage::Report made;
  made.install = "7d444840-9dc0-41b1-8a3b-1a3c0d1b2c3d";
  made.version = version;
  made.event = event;
  return made;
}

// The recorder sending through libcurl to a local HTTPS server, with the main loop turned by the
// test.
class UsageSendTest : public ::testing::Test {
 protected:
  // Opening the gate lets any handler still waiting in holdAnswers return. This body runs before
  // any member is destroyed, so the server is torn down only after those handlers can finish.
  ~UsageSendTest() override { answers.open(); }  // the server stops once its answers are out

  // The lambda captures `this` to reach the client. The fixture must therefore outlive every
  // recorder built with the function this returns.
  Usage::Post postingTo(std::string service, std::chrono::milliseconds timeout = 5s) {
    return [this, service, timeout](Usage::Report made) {
      return Usage::post(std::move(made), http, service, timeout);
    };
  }
  // The new recorder reads and writes the same defaults object as the one it replaces, so only the
  // address and the timeout change.
  void sendTo(std::string service, std::chrono::milliseconds timeout = 5s) {
    usage = testing::recorder(defaults, postingTo(std::move(service), timeout));
  }
  // Every later request gets this status, until answerWith is called again.
  void answer(int status) {
    server.answerWith([status](auto&, httplib::Response& response) { response.status = status; });
  }
  // Each request blocks until the test opens the gate, then gets 204. This lets a test change the
  // recorder while a post is still outstanding.
  void holdAnswers() {
    server.answerWith([this](auto&, httplib::Response& response) {
      answers.wait();
      response.status = 204;
    });
  }
  // Starts a drain; `ended` becomes true when it returns.
  void startDrain(bool& ended) {
    // A send that is turned away at once can set the flag before this returns, and the
    // concurrent-drain test relies on this.
    spawn(usage->send(), [&ended] { ended = true; });
  }
  void drain() {
    bool ended = false;
    startDrain(ended);
    // runUntil turns the manual loop until the drain ends, and the test fails if it gives up
    // first. Once the drain is over, the recorder must no longer count as sending.
    ASSERT_TRUE(loop.runUntil([&] { return ended; }));
    EXPECT_FALSE(usage->isSending());
  }
  // The bodies of the reports posted (not of requests that followed a redirect).
  std::vector<std::string> bodies() const {
    // Only the original path is counted, because a redirected request arrives again at another
    // path.
    std::vector<std::string> sent;
    for (const auto& received : server.received()) {
      if (received.path == "/api/usage") {
        sent.push_back(received.body);
      }
    }
    return sent;
  }

  // These members are declared before the recorder because its post function uses the client and
  // the server's address. The client is built on the loop, so the loop must come before it.
  desktop::ManualRunLoop loop;
  desktop::CurlHttp http{loop, testing::testCertificates().authority};
  testing::Gate answers;
  LocalHttpsServer server;
  desktop::MemoryDefaults defaults;
  // Posting under "/api/" makes each request land at "/api/usage", which is the path the tests
  // check.
  std::unique_ptr<Usage> usage = testing::recorder(defaults, postingTo(server.address("/api/")));
};

// One answering behaviour for the parametrized suite: a name for test output, the handler, and
// whether both of the two queued reports end up delivered.
struct StatusCase {
  const char* name;
  friend void PrintTo(const StatusCase& shown, std::ostream* out) { *out << shown.name; }
  std::function<void(const httplib::Request&, httplib::Response&)> answer;
  bool delivered;
};

class UsageSendAnswers : public UsageSendTest, public ::testing::WithParamInterface<StatusCase> {};

// After a delivered answer the drain goes on to post the second report and empties the queue. Any
// other answer stops the drain after the first post and leaves both reports queued. So 204 and 400
// count as delivered, while 500, 201 and a redirect that ends in 500 do not.
TEST_P(UsageSendAnswers, RemoveDeliveredReportsAndStopAtTheFirstThatIsNot) {
  server.answerWith(GetParam().answer);
  usage->setQueue({report("1"), report("2")});
  drain();
  if (GetParam().delivered) {
    EXPECT_EQ(bodies(),
              (std::vector<std::string>{reportJson(report("1")), reportJson(report("2"))}));
    EXPECT_TRUE(usage->queue().empty());
  } else {
    EXPECT_EQ(bodies(), (std::vector<std::string>{reportJson(report("1"))}));
    EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{report("1"), report("2")}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, UsageSendAnswers,
    ::testing::Values(
        StatusCase{"NoContent", [](auto&, auto& response) { response.status = 204; }, true},
        StatusCase{"BadRequest", [](auto&, auto& response) { response.status = 400; }, true},
        StatusCase{"ServerError", [](auto&, auto& response) { response.status = 500; }, false},
        StatusCase{"Created", [](auto&, auto& response) { response.status = 201; }, false},
        StatusCase{"RedirectEndingInAnotherStatus",
                   [](const httplib::Request& request, httplib::Response& response) {
                     // Only the original path redirects, and the follow-up to "/moved" gets 500.
                     // The report is therefore not delivered, even though the first answer was a
                     // redirect.
                     if (request.path == "/api/usage") {
                       response.set_redirect("/moved", 302);
                     } else {
                       response.status = 500;
                     }
                   },
                   false}),
    [](const auto& test) { return std::string(test.param.name); });

// For both 301 and 302, each report must reach "/moved" still as a POST, with its body unchanged.
// Starting from the count taken before the drain keeps the 301 round's requests out of the 302
// round's check.
TEST_F(UsageSendTest, ARedirectedReportCountsOnlyWhenItReachedItsNewPlace) {
  for (const int redirect : {301, 302}) {
    SCOPED_TRACE(redirect);
    server.redirectToMoved("/api/usage", redirect);
    usage->setQueue({report("1"), report("2")});
    const std::size_t before = server.received().size();
    drain();
    std::vector<std::string> arrived;  // the bodies of the POSTs that reached the new place
    const auto all = server.received();
    for (std::size_t i = before; i < all.size(); ++i) {
      const auto& received = all[i];
      if (received.path == "/moved" && received.method == "POST") {
        arrived.push_back(received.body);
      }
    }
    EXPECT_EQ(arrived,
              (std::vector<std::string>{reportJson(report("1")), reportJson(report("2"))}));
    EXPECT_TRUE(usage->queue().empty());
  }
}

// A mostAtOnce of 1 shows the drain waits for each answer before it posts the next report. The
// received bodies follow the order of the queue.
TEST_F(UsageSendTest, PostsEachReportToUsageUnderTheServiceOneAtATimeInOrder) {
  usage->setQueue({report("1"), report("2", Usage::Event::quit)});
  drain();
  ASSERT_EQ(server.received().size(), 2u);
  for (const auto& received : server.received()) {
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/api/usage");
  }
  EXPECT_EQ(bodies(), (std::vector<std::string>{reportJson(report("1")),
                                                reportJson(report("2", Usage::Event::quit))}));
  EXPECT_EQ(server.mostAtOnce(), 1);
}

// The body must hold exactly the three fixed fields, in this order, and no optional members.
TEST_F(UsageSendTest, SendsAReportWithOnlyTheFixedFieldsWithExactlyThoseMembers) {
  usage->setQueue({report("1.4.2")});
  drain();
  EXPECT_EQ(bodies(), (std::vector<std::string>{
                          R"({"install":"7d444840-9dc0-41b1-8a3b-1a3c0d1b2c3d","version":"1.4.2",)"
                          R"("event":"running"})"}));
}

// The queue is written straight into the defaults as JSON, so this also covers reading a stored
// report. A "used" report stored without permissionOn is sent with permissionOn set to true.
TEST_F(UsageSendTest, SendsAStoredUsedReportWithoutPermissionAsPermissionOn) {
  defaults.set(usageKeys::queue,
               testing::jsonData(R"([{"install":"i","version":"1","event":"used","day":"d"}])"));
  drain();
  EXPECT_EQ(bodies(),
            (std::vector<std::string>{R"({"install":"i","version":"1","event":"used","day":"d",)"
                                      R"("permissionOn":true})"}));
}

// Two ways of getting no answer: a port with nothing listening, and a listener that closes
// connections. In both cases the report stays queued.
TEST_F(UsageSendTest, KeepsTheReportWhenNoAnswerComes) {
  testing::ClosingListener closing;
  const std::string services[] = {
      "https://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/api/",
      "https://127.0.0.1:" + std::to_string(closing.port()) + "/api/",
  };
  for (const auto& service : services) {
    sendTo(service);
    usage->setQueue({report("1")});
    drain();
    EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{report("1")})) << service;
  }
}

// The gate is opened only in the destructor, so the 1s timeout expires first. The server did
// receive one request, but the report stays queued.
TEST_F(UsageSendTest, KeepsTheReportWhenTheAnswerComesAfterTheTimeOut) {
  holdAnswers();
  // Long enough for the request to reach the server on a busy machine; the answer never comes.
  sendTo(server.address("/api/"), 1s);
  usage->setQueue({report("1")});
  drain();
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{report("1")}));
}

// Neither plain text nor an http address reaches the server, not even the http address that points
// at it. The report stays queued in both cases.
TEST_F(UsageSendTest, DeliversNothingToAServiceThatIsNotAnHttpsAddress) {
  for (const std::string& service :
       {std::string("not an address"), "http://127.0.0.1:" + std::to_string(server.port()) + "/"}) {
    sendTo(service);
    usage->setQueue({report("1")});
    drain();
    EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{report("1")}));
  }
  EXPECT_TRUE(server.received().empty());
}

// Setting the key directly turns sending off without the clearing that setOn(false) does. So the
// report stays queued, yet the drain posts nothing.
TEST_F(UsageSendTest, SendsNothingWhileOff) {
  usage->setQueue({report("1")});
  defaults.set(usageKeys::sendsUsage, {false});
  drain();
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(usage->queue(), (std::vector<Usage::Report>{report("1")}));
}

// The first drain blocks on its request, and a refusal is queued meanwhile. The second send must
// return at once without posting anything. Once the gate opens, the first drain also posts the
// refusal as the second request, and never has two requests open at once.
TEST_F(UsageSendTest, ASendDuringADrainReturnsAtOnceAndTheDrainTakesWhatWasQueuedMeanwhile) {
  holdAnswers();
  usage->setQueue({report("1")});
  bool firstEnded = false;
  startDrain(firstEnded);
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(usage->isSending());

  usage->refused(Usage::Refusal::anotherCopy);
  bool secondEnded = false;
  startDrain(secondEnded);
  EXPECT_TRUE(secondEnded);
  EXPECT_FALSE(firstEnded);

  answers.open();
  ASSERT_TRUE(loop.runUntil([&] { return firstEnded; }));
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_NE(server.received()[1].body.find(R"("reason":"another-copy")"), std::string::npos);
  EXPECT_TRUE(usage->queue().empty());
  EXPECT_EQ(server.mostAtOnce(), 1);
}

// setOn(false) empties the stored queue while report 1 is in flight. When the answer finally
// arrives, the drain posts nothing more and the stored queue stays "[]".
TEST_F(UsageSendTest, SwitchingOffDuringARequestRemovesNothingAndEndsTheDrain) {
  holdAnswers();
  usage->setQueue({report("1"), report("2")});
  bool ended = false;
  startDrain(ended);
  ASSERT_TRUE(server.waitForRequests(1));
  usage->setOn(false);
  answers.open();
  ASSERT_TRUE(loop.runUntil([&] { return ended; }));
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_EQ(testing::textOf(defaults.data(usageKeys::queue)), "[]");
  EXPECT_FALSE(usage->isSending());
}

// Delivered report 1 is no longer at the front of the queue, so the queue is not touched. The same
// drain then posts report 2, and the queue ends empty.
TEST_F(UsageSendTest, ADeliveredReportNoLongerFirstLeavesTheQueueAsItIs) {
  holdAnswers();
  usage->setQueue({report("1")});
  bool ended = false;
  startDrain(ended);
  ASSERT_TRUE(server.waitForRequests(1));
  usage->setQueue({report("2")});  // as if the queue's limit had dropped the report being sent
  answers.open();
  ASSERT_TRUE(loop.runUntil([&] { return ended; }));
  EXPECT_EQ(bodies(), (std::vector<std::string>{reportJson(report("1")), reportJson(report("2"))}));
  EXPECT_TRUE(usage->queue().empty());
}

// Both a failing drain (500) and a succeeding one (204) run while stdout and stderr are captured,
// and neither may print anything. The two received requests show that both drains reached the
// server.
TEST_F(UsageSendTest, WritesNoReportContentToTheConsole) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  usage->tappedOption(true, std::chrono::system_clock::now());
  usage->refused(Usage::Refusal::diskImage);
  answer(500);
  drain();
  answer(204);
  drain();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(server.received().size(), 2u);
}

}  // namespace
}  // namespace velmora
