// The press on a real global thread and the real clock: the session waits in short slices while
// Office holds the press, and stops waiting as soon as a dialog is in front.
#include <gtest/gtest.h>

#include "desktop/InlineExecutor.h"
#include "desktop/SerialQueue.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "engine/Session.h"
#include "support/SessionHarness.h"
#include "support/SimulatedOffice.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Format Cells opens a modal dialog 0.2 s after its press, and Bold's press takes 0.15 s to
// return. The dialog window starts off screen.
constexpr std::string_view window = R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXButton 'Format Cells...' #formatCells 150,60,40,20 {"opens": {"element": "formatDialog", "modal": true, "delay": 0.2}}
  AXButton 'Bold' #bold 200,60,40,20 {"pressTakes": 0.15}
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
AXWindow 'Format Cells' /AXDialog #formatDialog offscreen 200,200,400,300
  AXButton 'OK' closes 500,450,60,20
)";

// Wires a Session to the simulated Excel with the system clock and a serial global queue, so
// presses run away from the test thread and every wait takes real time.
struct ThreadedPress {
  ThreadedPress() {
    app = testing::simulatedOffice(window, clock);
    accessibility.add(app);
    // Assigned in the body because it needs the application element of the app loaded just above.
    ribbon = Ribbon{app->applicationElement()};
  }
  desktop::SystemClock clock;
  desktop::SimulatedAccessibility accessibility;
  std::shared_ptr<desktop::SimulatedApplication> app;
  testing::EventLog log;
  testing::LoggingBeep beep{log};
  // Unlike the inline executors in other tests, work posted here does not run inside post, so a
  // press can still be held while the session carries on.
  desktop::SerialQueue globalQueue{"global"};
  desktop::InlineExecutor mainQueue;
  desktop::SimulatedWorkspace workspace{mainQueue};
  desktop::FileLocalizations localizations;
  Session session{SessionServices{accessibility, accessibility, clock, beep, globalQueue, workspace,
                                  localizations},
                  {}};
  Ribbon ribbon;
};

TEST(PressThread, AModalDialogThatComesLateIsFollowedWhileThePressStillWaits) {
  ThreadedPress press;
  const auto started = std::chrono::steady_clock::now();
  // press gives a level when something is lettered after the press, and an empty result otherwise,
  // as ASlowPressIsWaitedFor shows.
  const auto level = press.session.press(press.app->element("formatCells"), press.ribbon);
  const auto took = std::chrono::steady_clock::now() - started;

  ASSERT_TRUE(level) << "the dialog in front is lettered";
  EXPECT_TRUE(level->isDialog);
  EXPECT_TRUE(press.app->isOnScreen("formatDialog"));
  // The upper bound matters as much as the lower one. The held press cannot return until the
  // dialog closes, so finishing under 1.5 s shows the session stopped waiting on the press itself.
  EXPECT_GE(took, 200ms + 100ms) << "the dialog came after 0.2 s; then the pause for a new dialog";
  EXPECT_LT(took, 1500ms) << "the session did not wait for the press to return";
  press.app->receiveKey(53, true);  // the dialog closes and the held press returns
  // Waits for the press still queued on the global queue to end before press and its members go
  // out of scope.
  press.globalQueue.drain();
}

TEST(PressThread, ASlowPressIsWaitedFor) {
  ThreadedPress press;
  const auto started = std::chrono::steady_clock::now();
  // No dialog follows Bold, so press gives no level, yet the elapsed time shows the 0.15 s press
  // was waited out.
  EXPECT_FALSE(press.session.press(press.app->element("bold"), press.ribbon));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
  // Exactly one press reached the app, so the wait did not repeat it.
  EXPECT_EQ(press.app->events(), std::vector<std::string>{"AXPress #bold"});
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A tab whose body is drawn only after more than a second gives a level with nothing lettered:
// the sequence ends, and the letters typed next are not the sequence's but Excel's.
TEST(SlowTab, EndsTheSequenceAndTheNextLettersReachExcel) {
  // A manual clock and inline executors keep the whole sequence on the test thread, and the 1.2 s
  // body delay is measured on that clock rather than in real time.
  desktop::ManualClock clock;
  desktop::SimulatedAccessibility accessibility;
  auto app = testing::simulatedOffice(R"(
AXApplication 'Microsoft Excel' pid=501 bundle=com.microsoft.Excel
AXWindow 'Book1' main 0,0,1000,800
  AXTabGroup #ribbon 0,30,1000,130
    AXRadioButton 'Home' value=1 #home selects=homeBody 10,30,50,20
    AXRadioButton 'Insert' value=0 #insert 70,30,50,20 {"selects": {"body": "insertBody", "delay": 1.2}}
    AXScrollArea #homeBody 0,55,1000,100
      AXButton 'Bold' #bold 10,60,40,20
  AXLayoutArea #sheet 0,200,1000,600
    AXTable focused #grid 0,200,1000,600
AXScrollArea #insertBody offscreen 0,55,1000,100
  AXButton 'Pictures' #pictures 10,60,40,20
)",
                                      clock);
  ASSERT_TRUE(app);
  accessibility.add(app);
  testing::EventLog log;
  testing::LoggingBeep beep{log};
  desktop::InlineExecutor globalQueue;
  desktop::InlineExecutor mainQueue;
  desktop::SimulatedWorkspace workspace{mainQueue};
  desktop::FileLocalizations localizations;
  Session session{SessionServices{accessibility, accessibility, clock, beep, globalQueue, workspace,
                                  localizations},
                  {}};
  // Keeps only the badge count of each report, which is all this test checks.
  std::vector<std::size_t> reports;
  session.onChange = [&](const std::vector<Hint>& badges, const std::string&) {
    reports.push_back(badges.size());
  };
  // Pid 501 matches the script's application line, so the session finds this app.
  session.start(501, OfficeApp::excel);
  ASSERT_TRUE(session.takesKeys());

  // N is Insert's badge. Pressing it selects Insert, whose body appears only after 1.2 s, past the
  // one-second limit.
  session.type("N");

  EXPECT_EQ(reports.back(), 0u) << "the Insert level shows nothing";
  EXPECT_FALSE(session.takesKeys());
  // Key code 35 with character "p" arrives after the sequence ended, so passOn must hand it to the
  // app.
  session.passOn(InputEvent{EventType::keyDown, 0, 35, "p"});
  EXPECT_EQ(app->typed(), "p");
}

}  // namespace
}  // namespace velmora
