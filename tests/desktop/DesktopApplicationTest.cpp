#include "desktop/DesktopApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmora::desktop {
namespace {

// However the application ended, a later request to terminate (the system powering off after a
// quit, say) finds it ended: the delegate is not asked again and the end is not told twice.
TEST(DesktopApplicationTest, AnApplicationThatHasEndedAnswersNoFurtherTerminate) {
  struct Case {
    const char* how;
    TerminateReply reply;
    std::function<void(DesktopApplication&)> end;
  };
  const std::vector<Case> cases{
      {"ended by itself", TerminateReply::later, [](DesktopApplication& app) { app.exit(0); }},
      {"terminated at once", TerminateReply::now, [](DesktopApplication& app) { app.terminate(); }},
      {"terminated by a late reply", TerminateReply::later,
       [](DesktopApplication& app) {
         app.terminate();
         app.replyToApplicationShouldTerminate(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    DesktopApplication app;
    int asked = 0;
    int exits = 0;
    app.shouldTerminate = [&asked, reply = c.reply] {
      ++asked;
      return reply;
    };
    app.onExit = [&exits](int) { ++exits; };
    c.end(app);
    ASSERT_EQ(app.exitStatus(), 0);
    const int askedBefore = asked;

    app.terminate();

    EXPECT_EQ(asked, askedBefore);
    EXPECT_FALSE(app.awaitsReply());
    EXPECT_EQ(exits, 1);
  }
}

}  // namespace
}  // namespace velmora::desktop
