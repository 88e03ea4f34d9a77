/*
 * Runs the libcurl-based HTTP client against a local HTTPS server whose certificate comes from a
 * test authority. It checks the status reported for posts, the bodies of gets, redirects,
 * time-outs, refused connections, certificate and scheme checks, and how the client waits for or
 * abandons its requests. Requests run off the test thread while their answers are handed over on a
 * manual run loop, so each helper starts a request and turns the loop until the callback has
 * fired. A gate lets server handlers hold their answers until the test opens it.
 */
#include "desktop/CurlHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <memory>
#include <thread>

#include "desktop/sim/ManualRunLoop.h"
#include "support/LocalHttpsServer.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpsServer;

class CurlHttpTest : public ::testing::Test {
 protected:
  ~CurlHttpTest() override { answers.open(); }  // the server stops only once answers are out

  // Posts and turns the main loop until the answer is there.
  HttpStatus post(Http& client, HttpPost request) {
    std::optional<HttpStatus> answer;
    std::thread::id answeredOn;
    client.post(std::move(request), [&](HttpStatus status) {
      answer = status;
      answeredOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(loop.runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    return answer.value_or(HttpStatus{});
  }
  HttpStatus post(HttpPost request) { return post(http, std::move(request)); }

  // Members are built in order and destroyed in reverse. The server ends first, after the
  // destructor has opened the gate, and the loop outlives the client that posts to it.
  ManualRunLoop loop;
  CurlHttp http{loop, testing::testCertificates().authority};
  testing::Gate answers;
  LocalHttpsServer server;
};

struct Answer {
  const char* name;
  friend void PrintTo(const Answer& shown, std::ostream* out) { *out << shown.name; }
  LocalHttpsServer::Handler handler;
  HttpStatus status;
};

void answerStatus(int status, httplib::Response& response) {
  response.status = status;
}

// Each case pairs a server handler with the status the client must report. Only the last answer
// after any redirects counts, and a redirect that never ends gives no status.
const Answer answerCases[] = {
    {"NoContent", [](auto&, auto& response) { answerStatus(204, response); }, 204},
    {"BadRequest", [](auto&, auto& response) { answerStatus(400, response); }, 400},
    {"ServerError", [](auto&, auto& response) { answerStatus(500, response); }, 500},
    {"AnswerWithABody",
     [](auto&, auto& response) {
       response.status = 400;
       // A 100,000-byte body does not change the outcome: only the status, 400, is reported.
       response.set_content(std::string(100000, 'x'), "text/plain");
     },
     400},
    {"RedirectEndingInAnError",
     [](const httplib::Request& request, httplib::Response& response) {
       if (request.path == "/api/usage") {
         response.set_redirect("/elsewhere", 302);
       } else {
         response.status = 500;
       }
     },
     500},
    {"RedirectEndingInNoContent",
     [](const httplib::Request& request, httplib::Response& response) {
       if (request.path == "/api/usage") {
         response.set_redirect("/elsewhere", 307);
       } else {
         response.status = 204;
       }
     },
     204},
    {"EndlessRedirects",
     [](const httplib::Request&, httplib::Response& response) {
       // Redirecting the path to itself never ends, so the client must give up with no status.
       response.set_redirect("/api/usage", 302);
     },
     std::nullopt},
};

class CurlHttpAnswers : public CurlHttpTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(CurlHttpAnswers, GivesTheLastAnswersStatus) {
  server.answerWith(GetParam().handler);
  // Every case posts "{}" to /api/usage with a 5 second time-out.
  EXPECT_EQ(post({server.address("/api/usage"), "{}", 5s}), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Statuses, CurlHttpAnswers, ::testing::ValuesIn(answerCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CurlHttpTest, PostsTheBodyAsItIs) {
  // The body holds a non-ASCII character, so any re-encoding on the way would show up as a
  // mismatch.
  const std::string body = R"({"install":"ü","event":"started"})";
  ASSERT_EQ(post({server.address("/api/usage"), body, 5s}), 204);
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "POST");
  EXPECT_EQ(server.received()[0].path, "/api/usage");
  EXPECT_EQ(server.received()[0].body, body);
}

TEST_F(CurlHttpTest, ARedirectedPostReachesItsNewPlaceAsAPostWithItsBody) {
  const std::string body = R"({"install":"1","event":"quit"})";
  // Every redirect code, including 301, 302 and 303, must keep the POST method and the body on the
  // request that follows.
  for (const int redirect : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(redirect);
    server.redirectToMoved("/api/usage", redirect);
    const std::size_t before = server.received().size();
    ASSERT_EQ(post({server.address("/api/usage"), body, 5s}), 204);
    const auto received = server.received();
    // Each redirect adds two received requests: the first to /api/usage and then one to /moved.
    ASSERT_EQ(received.size(), before + 2);
    EXPECT_EQ(received.back().path, "/moved");
    EXPECT_EQ(received.back().method, "POST");
    EXPECT_EQ(received.back().body, body);
  }
}

TEST_F(CurlHttpTest, PostsWithoutABodyWhenThereIsNone) {
  // No body is sent at all, and the server records an empty body.
  ASSERT_EQ(post({server.address("/x"), std::nullopt, 5s}), 204);
  EXPECT_EQ(server.received().at(0).body, "");
}

TEST_F(CurlHttpTest, GivesNothingWhenTheAnswerTakesLongerThanTheTimeOut) {
  server.answerWith([&](auto&, auto& response) {
    // The handler blocks on the gate, which opens only in the fixture's destructor, so the 100 ms
    // time-out must end the request first.
    answers.wait();
    response.status = 204;
  });
  EXPECT_EQ(post({server.address("/api/usage"), "{}", 100ms}), std::nullopt);
}

TEST_F(CurlHttpTest, GivesNothingWhenTheConnectionIsClosedOrRefused) {
  // One port accepts and then closes connections, and the other has no listener. Both must give no
  // status rather than an error status.
  testing::ClosingListener closing;
  EXPECT_EQ(post({"https://127.0.0.1:" + std::to_string(closing.port()) + "/", "{}", 5s}),
            std::nullopt);
  EXPECT_EQ(post({"https://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/", "{}", 5s}),
            std::nullopt);
}

TEST_F(CurlHttpTest, VerifiesTheServersCertificateAndName) {
  // This client is built without the test authority, so it cannot verify the local server's
  // certificate.
  CurlHttp trustingOnlyTheSystem(loop);
  EXPECT_EQ(post(trustingOnlyTheSystem, {server.address("/"), "{}", 5s}), std::nullopt);
  // The certificate names 127.0.0.1, not localhost.
  EXPECT_EQ(post({"https://localhost:" + std::to_string(server.port()) + "/", "{}", 5s}),
            std::nullopt);
  // Neither rejected connection reaches a handler, so the server records nothing.
  EXPECT_TRUE(server.received().empty());
}

TEST_F(CurlHttpTest, SpeaksOnlyHttps) {
  // A plain http address is refused at once, and so is an https answer that redirects to http.
  EXPECT_EQ(post({"http://127.0.0.1:" + std::to_string(server.port()) + "/", "{}", 5s}),
            std::nullopt);
  server.answerWith([this](auto&, httplib::Response& response) {
    response.set_redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/plain", 302);
  });
  EXPECT_EQ(post({server.address("/"), "{}", 5s}), std::nullopt);
}

}  // namespace
}  // namespace velmora::desktop

namespace velmora::desktop {
namespace {

class CurlHttpGetTest : public CurlHttpTest {
 protected:
  // Records whether the callback ran as well as what it got, because an empty answer is a valid
  // outcome and cannot mark completion.
  std::optional<HttpAnswer> get(CurlHttp& client, HttpGet request) {
    bool answered = false;
    std::optional<HttpAnswer> answer;
    client.get(std::move(request), [&](std::optional<HttpAnswer> got) {
      answer = std::move(got);
      answered = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }));
    return answer;
  }
};

TEST_F(CurlHttpGetTest, GivesTheStatusAndTheBodyUpToItsLimit) {
  // The body is exactly 5000 bytes. A limit of 5000 takes it whole, while 4999 fails the request
  // instead of cutting the body short.
  const std::string body(5000, 'b');
  server.answerWith([&](auto&, httplib::Response& response) { response.set_content(body, "x/y"); });
  const auto whole = get(http, {server.address("/feed"), 5000, 5s});
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, body);
  EXPECT_EQ(server.received().at(0).method, "GET");

  EXPECT_EQ(get(http, {server.address("/feed"), 4999, 5s}), std::nullopt)
      << "a body longer than the limit fails the request";
}

TEST_F(CurlHttpGetTest, VerifiesTheServerAndSpeaksOnlyHttps) {
  CurlHttp trustingOnlyTheSystem(loop);
  EXPECT_EQ(get(trustingOnlyTheSystem, {server.address("/"), 100, 5s}), std::nullopt);
  EXPECT_EQ(get(http, {"http://127.0.0.1:" + std::to_string(server.port()) + "/", 100, 5s}),
            std::nullopt);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(CurlHttpGetTest, WaitsUntilNoRequestIsRunningWithTheAnswersOnTheMainLoop) {
  server.answerWith([&](auto&, httplib::Response& response) {
    answers.wait();
    response.set_content("feed", "x/y");
  });
  // With nothing started, waitUntilIdle answers true even when it may not wait at all.
  EXPECT_TRUE(http.waitUntilIdle(0ms)) << "nothing runs yet";
  std::vector<std::string> bodies;
  for (int i = 0; i < 2; ++i) {
    http.get({server.address("/feed"), 100, 5s}, [&](std::optional<HttpAnswer> answer) {
      bodies.push_back(answer ? answer->body : "nothing");
    });
  }
  // Both gets are held at the server's gate, so 50 ms pass with requests still running.
  EXPECT_FALSE(http.waitUntilIdle(50ms)) << "the server holds its answers";
  answers.open();
  ASSERT_TRUE(http.waitUntilIdle(10s));
  // The requests have ended, but their callbacks are queued on the loop, which has not been turned
  // yet.
  EXPECT_TRUE(bodies.empty()) << "answers are handed over on the main loop only";
  loop.runPending();
  EXPECT_EQ(bodies, (std::vector<std::string>{"feed", "feed"}));
}

// A client that goes away, as at the program's end, stops its requests under way instead of
// waiting for their answers: each ends without one, on the main loop.
TEST_F(CurlHttpGetTest, DestroyingTheClientStopsTheRequestsUnderWay) {
  server.answerWith([&](auto&, httplib::Response& response) {
    answers.wait();
    response.status = 204;
  });
  auto client = std::make_unique<CurlHttp>(loop, testing::testCertificates().authority);
  std::vector<std::string> ended;
  // The 60 second time-outs keep both requests from ending on their own while the test runs.
  client->post({server.address("/api/usage"), "{}", 60s}, [&](HttpStatus status) {
    ended.push_back(status ? std::to_string(*status) : "no answer");
  });
  client->get({server.address("/feed"), 100, 60s}, [&](std::optional<HttpAnswer> answer) {
    ended.push_back(answer ? std::to_string(answer->status) : "no answer");
  });
  // Waits until the server holds both requests, so the destruction meets them under way.
  ASSERT_TRUE(server.waitForRequests(2));
  // A client that waited for its requests would get their answers once the server gives them.
  std::promise<void> destroyed;
  // If the client is not destroyed within 10 seconds, this thread opens the gate, so a client that
  // waits for its answers ends the test with statuses instead of hanging it.
  std::thread answerLater([this, gone = destroyed.get_future()] {
    if (gone.wait_for(10s) == std::future_status::timeout) {
      answers.open();
    }
  });

  client.reset();
  destroyed.set_value();
  answerLater.join();

  // Both callbacks were queued during the destruction and run only once the loop is turned.
  loop.runPending();
  EXPECT_EQ(ended, (std::vector<std::string>{"no answer", "no answer"}));
}

}  // namespace
}  // namespace velmora::desktop
