#include "desktop/sim/SimulatedWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "desktop/AsioRunLoop.h"
#include "desktop/sim/ManualRunLoop.h"

namespace velmora::desktop {
namespace {

using namespace std::chrono_literals;

// Powers off a workspace with three observers, the second removed before the main loop runs,
// and turns the loop with `turn`: what was heard, in order. `asked` runs once the applications
// are asked to terminate.
std::vector<std::string> heardOnPowerOff(Executor& mainLoop, const std::function<void()>& turn,
                                         const std::function<void()>& asked = {}) {
  std::vector<std::string> heard;
  SimulatedWorkspace workspace(mainLoop);
  workspace.observePowerOff([&heard] { heard.push_back("first observer"); });
  const WorkspaceObservation removed =
      workspace.observePowerOff([&heard] { heard.push_back("removed observer"); });
  workspace.observePowerOff([&heard] { heard.push_back("last observer"); });
  workspace.powerOff([&heard, &asked] {
    heard.push_back("asked to terminate");
    if (asked) {
      asked();
    }
  });
  workspace.removeObservation(removed);
  EXPECT_TRUE(heard.empty()) << "nothing is heard before the main loop runs";
  turn();
  return heard;
}

TEST(SimulatedWorkspace, APowerOffIsHeardBeforeTheApplicationsAreAskedToTerminateOnEitherLoop) {
  const std::vector<std::string> expected{"first observer", "last observer", "asked to terminate"};
  {
    SCOPED_TRACE("main loop turned by hand");
    ManualRunLoop loop;
    EXPECT_EQ(heardOnPowerOff(loop, [&loop] { loop.runPending(); }), expected);
  }
  {
    SCOPED_TRACE("real main loop");
    AsioRunLoop loop;
    loop.after(5s, [&loop] { loop.stop(); });  // a bound, should the request never come
    EXPECT_EQ(heardOnPowerOff(
                  loop, [&loop] { loop.run(); }, [&loop] { loop.stop(); }),
              expected);
  }
}

}  // namespace
}  // namespace velmora::desktop
