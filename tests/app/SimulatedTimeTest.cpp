// The program's simulated time waiting for the network of a server on this machine.
#include "app/Loops.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "support/LocalHttpsServer.h"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;

// The request's own time-out: waiting for it is what settling must not do.
constexpr auto requestTimeout = 5s;

struct Case {
  const char* name;
  friend void PrintTo(const Case& shown, std::ostream* out) { *out << shown.name; }
  bool answerHeldBack;
  std::chrono::nanoseconds nextTimer;
  std::vector<std::string> happened;
};

class SimulatedTimeNetwork : public ::testing::TestWithParam<Case> {
 protected:
  ~SimulatedTimeNetwork() override { answers.open(); }  // the server stops once answers are out

  SimulatedTime loops;
  testing::Gate answers;
  testing::LocalHttpsServer server;
  desktop::CurlHttp http{loops.main(), testing::testCertificates().authority};
};

// An answer is waited for no longer than the next timer would take to fire, and the time waited
// passes on the simulated clock; an answer that comes sooner comes at once.
TEST_P(SimulatedTimeNetwork, AWaitForAnAnswerLastsNoLongerThanTheNextTimer) {
  const Case& c = GetParam();
  server.answerWith([this, held = c.answerHeldBack](auto&, httplib::Response& response) {
    if (held) {
      answers.wait();
    }
    response.status = 204;
  });
  loops.awaitOutsideWork(requestsOf(http));
  std::vector<std::string> happened;
  // The timer ends the program, as the quit's limit does: nothing waits for the network then.
  loops.mainTimers().after(c.nextTimer, [this, &happened] {
    happened.push_back("timer");
    loops.awaitOutsideWork(nullptr);
  });
  http.post({server.address("/api/usage"), "{}", requestTimeout}, [&happened](HttpStatus status) {
    happened.push_back(status ? "answer " + std::to_string(*status) : "no answer");
  });
  const auto before = loops.clock().now();

  loops.settle();

  EXPECT_EQ(happened, c.happened);
  const auto passed = loops.clock().now() - before;
  if (c.answerHeldBack) {
    EXPECT_GE(passed, c.nextTimer) << "the timer's time passed";
  }
  EXPECT_LT(passed, requestTimeout) << "settling did not wait for the request's time-out";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SimulatedTimeNetwork,
    ::testing::Values(Case{"HeldBack", true, 200ms, {"timer"}},
                      Case{"ComingBeforeTheNextTimer", false, 30s, {"answer 204"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::app
