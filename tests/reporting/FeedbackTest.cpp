/*
 * Tests the feedback feature: spotting problem phrases in a message, building the versions text
 * from a simulated workspace and its bundles, and sending the message as JSON over HTTPS. Each
 * send runs Feedback::send as a spawned task on a manual run loop, which the test turns until the
 * completion callback reports delivery. A local HTTPS server records every request and answers as
 * the test sets.
 */
#include "reporting/Feedback.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <set>

#include "desktop/CurlHttp.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "support/FakeBundles.h"
#include "support/LocalHttpsServer.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

struct ProblemCase {
  const char* text;
  bool soundsLikeProblem;
};

class SoundsLikeProblem : public ::testing::TestWithParam<ProblemCase> {};

// Phrases match as whole words in any case, both apostrophe forms are accepted, and a phrase is
// compared letter for letter, so a swapped letter or a doubled space does not match.
TEST_P(SoundsLikeProblem, FindsTheProblemPhrasesAsWholeWordsInAnyCase) {
  EXPECT_EQ(Feedback::soundsLikeProblem(GetParam().text), GetParam().soundsLikeProblem)
      << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SoundsLikeProblem,
    ::testing::Values(ProblemCase{"It doesn\u2019t start", true},
                      ProblemCase{"It doesn't start", true}, ProblemCase{"ERROR", true},
                      ProblemCase{"Crashed!", true}, ProblemCase{"de knop werkt niet", true},
                      ProblemCase{"Nothing Happens when I tap", true}, ProblemCase{"(bug)", true},
                      ProblemCase{"bugfix", false}, ProblemCase{"debug", false},
                      ProblemCase{"errorless", false}, ProblemCase{"failure", false},
                      ProblemCase{"", false}, ProblemCase{"Lovely, thank you", false},
                      // A phrase is a literal: its letters, not a pattern.
                      ProblemCase{"doesnXt", false}, ProblemCase{"not  working", false}));

// Pins the list's size, order and ends so that any edit is noticed; the set check rules out
// duplicates.
TEST(FeedbackWords, AreTheFortySixPhrasesEnglishFirst) {
  const auto& words = Feedback::problemWords();
  ASSERT_EQ(words.size(), 46u);
  EXPECT_EQ(words.front(), "not working");
  EXPECT_EQ(words[26], "stopped");
  EXPECT_EQ(words[27], "werkt niet");
  EXPECT_EQ(words.back(), "loopt vast");
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 46u);
}

// The versions of a simulated Mac: a workspace that finds installed applications and their
// bundles.
class FeedbackVersions : public ::testing::Test {
 protected:
  // Registers the application with the workspace and gives its bundle a version; nullopt gives a
  // bundle with no version.
  void install(const std::string& identifier, const std::string& folder,
               std::optional<PropertyValue> version) {
    workspace.install(identifier, folder);
    bundles.add(folder, std::move(version));
  }
  std::string versions() {
    return Feedback::versions({velmora, {14, 5, 0}, workspace, bundles, http, "https://x/"});
  }

  desktop::ManualRunLoop loop;
  desktop::SimulatedWorkspace workspace{loop};
  test::FakeBundles bundles;
  test::FakeBundle velmora;
  desktop::CurlHttp http{loop};
};

// The patch number is written even when it is zero.
TEST_F(FeedbackVersions, WritesThePatchOfTheSystemVersionAlways) {
  EXPECT_EQ(Feedback::macOSVersion({14, 5, 0}), "14.5.0");
  EXPECT_EQ(Feedback::macOSVersion({15, 0, 1}), "15.0.1");
}

TEST_F(FeedbackVersions, WithoutOfficeHasTwoLines) {
  velmora.info.emplace("CFBundleShortVersionString", PropertyValue{std::string("1.4.2")});
  EXPECT_EQ(versions(), "Velmora 1.4.2\nmacOS 14.5.0");
}

// A non-string version of the program leaves nothing after its name. For the office applications,
// an unreadable bundle or a non-string version drops the line. Lines follow a fixed order, not the
// order of installation.
TEST_F(FeedbackVersions, ListsExcelAndPowerPointInOrderAndLeavesOutWhatCannotBeRead) {
  velmora.info.emplace("CFBundleShortVersionString", PropertyValue{std::int64_t{3}});
  install("com.microsoft.Powerpoint", "/Applications/Microsoft PowerPoint.app",
          PropertyValue{std::string("16.85")});
  install("com.microsoft.Excel", "/Applications/Microsoft Excel.app",
          PropertyValue{std::string("16.86")});
  // Word is found but its bundle cannot be opened.
  workspace.install("com.microsoft.Word", "/Applications/Microsoft Word.app");
  EXPECT_EQ(versions(), "Velmora \nmacOS 14.5.0\nExcel 16.86\nPowerPoint 16.85");

  // A version that is not a text, or none at all, leaves the application out.
  install("com.microsoft.Excel", "/Applications/Microsoft Excel.app", PropertyValue{16.86});
  install("com.microsoft.Powerpoint", "/Applications/Microsoft PowerPoint.app", std::nullopt);
  EXPECT_TRUE(Feedback::officeVersions(workspace, bundles).empty());
}

// Sending to a local HTTPS server through libcurl, the main loop turned by the test.
class FeedbackSend : public ::testing::Test {
 protected:
  // Opening the gate before the members are destroyed releases a handler still waiting in
  // answers.wait().
  ~FeedbackSend() override { answers.open(); }

  // Spawns the send and turns the loop until the callback sets the result. The optional tells "no
  // answer yet" from a false answer, and no answer at all returns false.
  bool send(std::string service, std::string message, std::string replyTo = "",
            std::string versions = "", std::string kind = "",
            std::chrono::milliseconds timeout = 5s) {
    std::optional<bool> delivered;
    spawn(Feedback::send(http, std::move(service), std::move(message), std::move(replyTo),
                         std::move(versions), std::move(kind), timeout),
          std::function<void(bool)>([&](bool answer) { delivered = answer; }));
    EXPECT_TRUE(loop.runUntil([&] { return delivered.has_value(); }));
    return delivered.value_or(false);
  }
  // Every later request gets just this status.
  void answer(int status) {
    server.answerWith([status](auto&, httplib::Response& response) { response.status = status; });
  }

  desktop::ManualRunLoop loop;
  desktop::CurlHttp http{loop, testing::testCertificates().authority};
  testing::Gate answers;
  testing::LocalHttpsServer server;
};

// Only 204 counts as delivered, and even 200 is a failure. Each request is a POST to the service
// path with /feedback appended.
TEST_F(FeedbackSend, DeliversExactlyOnTwoHundredAndFour) {
  for (auto [status, delivered] :
       {std::pair{204, true}, {200, false}, {400, false}, {500, false}}) {
    answer(status);
    EXPECT_EQ(send(server.address("/api"), "Hello"), delivered) << status;
  }
  for (const auto& received : server.received()) {
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/api/feedback");
  }
}

// After a 301 or a 302, the same JSON is still POSTed to the new place, and delivery is judged by
// that final request.
TEST_F(FeedbackSend, ARedirectedMessageIsDeliveredOnlyWhenItReachedItsNewPlace) {
  for (const int redirect : {301, 302}) {
    SCOPED_TRACE(redirect);
    server.redirectToMoved("/api/feedback", redirect);
    ASSERT_TRUE(send(server.address("/api"), "Moved"));
    const auto last = server.received().back();
    EXPECT_EQ(last.path, "/moved");
    ASSERT_EQ(last.method, "POST");
    EXPECT_EQ(nlohmann::json::parse(last.body)["message"], "Moved");
  }
}

// All four members are JSON strings even when empty. Quotes, non-ASCII text and a line feed
// survive the round trip.
TEST_F(FeedbackSend, CarriesTheFourMembersAsStringsEvenWhenEmpty) {
  ASSERT_TRUE(send(server.address("/api/"), "Great \"tool\" \u00e9\n", "", "", ""));
  ASSERT_EQ(server.received().size(), 1u);
  const auto body = nlohmann::json::parse(server.received()[0].body);
  EXPECT_EQ(body, (nlohmann::json{{"message", "Great \"tool\" \u00e9\n"},
                                  {"replyTo", ""},
                                  {"versions", ""},
                                  {"kind", ""}}));
  ASSERT_TRUE(send(server.address("/api/"), "Quit", "", "Velmora 1\nmacOS 14.5.0", "early-quit"));
  EXPECT_EQ(nlohmann::json::parse(server.received()[1].body)["kind"], "early-quit");
}

TEST_F(FeedbackSend, AddsNoHeaderFieldOfItsOwn) {
  std::set<std::string> names;
  std::string contentType;
  server.answerWith([&](const httplib::Request& request, httplib::Response& response) {
    for (const auto& [name, value] : request.headers) {
      names.insert(name);
    }
    contentType = request.get_header_value("Content-Type");
    response.status = 204;
  });
  ASSERT_TRUE(send(server.address("/"), "Hi"));
  // Only what the transport itself sends (the server adds its own notes of the connection).
  for (const std::string& name : names) {
    EXPECT_TRUE((std::set<std::string>{"Host", "Accept", "Content-Length", "Content-Type",
                                       "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
                    .contains(name))
        << name;
  }
  // The body is JSON, yet no JSON content type is set for it.
  EXPECT_NE(contentType, "application/json");
}

// A refused port, a malformed address, a plain http address and an answer later than the 200 ms
// timeout all give false. The handler waits on the gate, which the destructor opens.
TEST_F(FeedbackSend, ARefusedConnectionATimeOutOrNoServiceAddressIsNotDelivered) {
  EXPECT_FALSE(send("https://127.0.0.1:1/", "Hi"));
  EXPECT_FALSE(send("not an address", "Hi"));
  EXPECT_FALSE(send("http://127.0.0.1/", "Hi"));
  server.answerWith([this](auto&, httplib::Response& response) {
    answers.wait();
    response.status = 204;
  });
  EXPECT_FALSE(send(server.address("/"), "Hi", "", "", "", 200ms));
}

}  // namespace
}  // namespace velmora
