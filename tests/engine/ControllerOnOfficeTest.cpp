// The controller on the example Excel window, with Office as untidy as the real one: an Excel
// that stops answering, menus that a click closes, and elements that go stale when Office draws
// a tab anew. Keys and clicks go through the event tap to Excel, which reacts to them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "desktop/sim/UsLayout.h"
#include "engine/Accessibility.h"
#include "engine/Controller.h"
#include "support/EventLog.h"
#include "support/SessionHarness.h"
#include "support/SlowElement.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using desktop::Modifier;
using ::testing::Contains;
using testing::EventLog;
using ::testing::Not;

class LoggedOverlay final : public BadgeOverlay {
 public:
  explicit LoggedOverlay(EventLog& log) : log_(log) {}
  void show(const std::vector<Hint>& hints, std::string_view typed) override {
    log_.add("show " + std::to_string(hints.size()) + " badges" +
             (typed.empty() ? "" : " typed " + std::string(typed)));
  }
  void hide() override { log_.add("hide"); }

 private:
  EventLog& log_;
};

class LoggedUsage final : public UsageCounting {
 public:
  explicit LoggedUsage(EventLog& log) : log_(log) {}
  void tappedOption(bool, Time) override { log_.add("count tap"); }
  void usedSequence(OfficeApp, Time) override { log_.add("count sequence"); }
  void abandonedSequence(Time) override { log_.add("count abandoned"); }
  void usedControlKey(Time) override { log_.add("count control key"); }

 private:
  EventLog& log_;
};

// The example Excel window in front, with Velmora listening. Everything that passes the tap
// reaches Excel: keys are typed into it, a click closes its menus.
struct ExcelDesk {
  // `slow`: the id of an element that answers every call that many seconds late.
  explicit ExcelDesk(const std::string& slow = {}, double seconds = 0) {
    nlohmann::json fixture = desktop::exampleOfficeFixture(OfficeApp::excel);
    if (!slow.empty() && !testing::slowDown(fixture, slow, seconds)) {
      ADD_FAILURE() << "no element " << slow;
    }
    auto loaded = desktop::ApplicationFixture::fromJson(fixture, clock);
    excel = loaded.application;
    if (!excel) {
      ADD_FAILURE() << loaded.error;
      return;
    }
    accessibility.add(excel);
    workspace.launch(excel->process());
    workspace.activate(excel->process().pid);
    input.onDelivered = [this](ProcessId pid, const InputEvent& event) {
      if (pid != excel->process().pid) {
        return;
      }
      if (event.type == EventType::keyDown) {
        excel->receiveKey(event);
      } else if (event.type == EventType::leftMouseDown ||
                 event.type == EventType::rightMouseDown) {
        excel->click();
      }
    };
    settle();
    EXPECT_TRUE(controller.startListening());
  }

  void settle() {
    while (sessionQueue.runPending() + mainLoop.runPending() > 0) {
    }
  }
  void tap() {
    input.press(Modifier::option);
    input.release(Modifier::option);
  }
  void type(const std::string& keys) { ASSERT_TRUE(input.type(keys)); }
  bool saw(const std::string& event) const {
    const auto& events = log.events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  EventLog log;
  desktop::ManualClock clock;
  desktop::ManualRunLoop mainLoop{&clock};
  desktop::ManualRunLoop sessionQueue;
  desktop::SimulatedWorkspace workspace{mainLoop};
  desktop::SimulatedAccessibility accessibility;
  desktop::SimulatedInput input{workspace, accessibility, clock};
  desktop::MemoryDefaults defaults;
  desktop::InlineExecutor globalQueue;
  desktop::FileLocalizations localizations;
  LoggedOverlay overlay{log};
  LoggedUsage usage{log};
  testing::LoggingBeep beep{log};
  Controller controller{ControllerServices{input, workspace, accessibility, defaults, clock,
                                           mainLoop, sessionQueue, overlay, usage},
                        SessionServices{accessibility, accessibility, clock, beep, globalQueue,
                                        workspace, localizations},
                        {}};
  std::shared_ptr<desktop::SimulatedApplication> excel;
};

TEST(ControllerOnOffice, ATapWhileExcelIsNotAnsweringLeavesTheKeyboardWorking) {
  ExcelDesk desk;
  ASSERT_TRUE(desk.excel);
  desk.excel->stopAnswering(120s);

  const auto before = desk.clock.now();
  desk.tap();
  desk.type("hb");
  EXPECT_EQ(desk.clock.now(), before) << "the tap's callback waited on Excel";
  EXPECT_EQ(desk.input.installedTaps(), 1u);
  desk.settle();

  EXPECT_LT(desk.clock.now(), before + 120s) << "the test's silence outlasts the sequence";
  EXPECT_FALSE(desk.controller.isActive());
  EXPECT_THAT(desk.log.events(), Not(Contains(::testing::StartsWith("show")))) << "no letters";
  EXPECT_TRUE(desk.saw("count abandoned"));
  EXPECT_EQ(desk.excel->typed(), "hb") << "the keys typed meanwhile reach Excel";

  desk.type("x");
  EXPECT_EQ(desk.excel->typed(), "hbx") << "the keyboard works";

  desk.clock.advance(120s);  // Excel answers again
  desk.log.take();
  desk.tap();
  desk.settle();
  EXPECT_TRUE(desk.controller.isActive());
  ASSERT_FALSE(desk.log.events().empty());
  EXPECT_EQ(desk.log.events().back(), "show 22 badges");
}

// The keyboard's element answers later than the tap's 0.2 s check: the check gives up after its
// time-out, takes the keyboard to be outside text, and the key does what it does in the sheet.
struct SlowFocusCase {
  std::string name;
  Modifier held;
  std::string key;
  bool starts;               // a sequence starts
  std::string reachesExcel;  // the key as Excel receives it; empty: swallowed
};

std::ostream& operator<<(std::ostream& out, const SlowFocusCase& c) {
  return out << c.name;
}

class SlowFocus : public ::testing::TestWithParam<SlowFocusCase> {};

TEST_P(SlowFocus, TheTapsCheckWaitsNoLongerThanItsTimeOut) {
  const SlowFocusCase& c = GetParam();
  ExcelDesk desk("content", 2.5);
  ASSERT_TRUE(desk.excel);
  desk.excel->resetCalls();

  const auto before = desk.clock.now();
  desk.input.press(c.held);
  ASSERT_TRUE(desk.input.type(c.key));
  desk.input.release(c.held);
  EXPECT_LE(desk.clock.now() - before, 200ms) << "the tap's callback waited on Excel";
  EXPECT_LE(desk.excel->longestWait(), 200ms);
  EXPECT_EQ(desk.input.installedTaps(), 1u);
  EXPECT_EQ(desk.controller.isActive(), c.starts);

  std::vector<std::string> reached;
  for (const InputEvent& event : desk.input.receivedBy(desk.excel->process().pid)) {
    if (event.type == EventType::keyDown) {
      reached.push_back(desktop::describe(event));
    }
  }
  EXPECT_EQ(reached, c.reachesExcel.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.reachesExcel});

  desk.settle();
  EXPECT_LE(desk.excel->longestWait(), 2s) << "a session call waited past its time-out";
  if (c.starts) {
    EXPECT_THAT(desk.log.events(), Contains(::testing::StartsWith("show")))
        << "the sequence letters the Home tab";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ExampleExcel, SlowFocus,
    ::testing::Values(SlowFocusCase{"OptionWithALetterStarts", Modifier::option, "h", true, ""},
                      SlowFocusCase{"ControlUBecomesCommandU", Modifier::control, "u", false,
                                    "command+u"}),
    [](const auto& param) { return param.param.name; });

// A click ends the sequence without closing its menus (the click closed them), and the next keys
// are Excel's. Escape afterwards gives the keyboard back to the sheet.
TEST(ControllerOnOffice, AMenuClosedByAClickEndsTheSequence) {
  ExcelDesk desk;
  ASSERT_TRUE(desk.excel);
  desk.tap();
  desk.settle();
  desk.type("hb");
  desk.settle();
  ASSERT_TRUE(desk.excel->isOnScreen("Borders menu"));
  ASSERT_TRUE(desk.controller.isActive());
  desk.excel->clearEvents();
  desk.log.take();

  desk.input.click();
  desk.settle();

  EXPECT_FALSE(desk.controller.isActive());
  EXPECT_FALSE(desk.excel->isOnScreen("Borders menu"));
  EXPECT_EQ(desk.log.events(), (std::vector<std::string>{"hide", "count abandoned"}));
  EXPECT_EQ(desk.excel->events(), std::vector<std::string>{})
      << "the sequence neither cancels nor posts Escape";
  ASSERT_TRUE(desk.controller.session().leftOpenIn);

  desk.type("a");
  desk.settle();
  EXPECT_EQ(desk.excel->typed(), "a");
  EXPECT_THAT(desk.excel->events(), Not(Contains("AXPress #All Borders")));

  desk.input.pressKey(desktop::keyCode::escape);
  desk.settle();
  EXPECT_EQ(desk.excel->focusedElement(), "#content") << "the keyboard is back in the sheet";
  EXPECT_FALSE(desk.controller.session().leftOpenIn);
}

// Office draws the Home tab anew under a running sequence: the letters' elements are stale. A
// letter then presses nothing else and the sequence ends; the next keys reach Excel.
TEST(ControllerOnOffice, AStaleElementAfterATabSwitchGivesNoWrongPress) {
  ExcelDesk desk;
  ASSERT_TRUE(desk.excel);
  desk.tap();
  desk.settle();
  desk.type("h");
  desk.settle();
  ASSERT_EQ(desk.controller.session().levels().size(), 2u);
  const Element bold = desk.excel->element("Bold");

  ASSERT_TRUE(performAction(desk.excel->element("Insert tab"), ax::press));
  desk.clock.advance(100ms);
  ASSERT_TRUE(performAction(desk.excel->element("Home tab"), ax::press));
  desk.clock.advance(100ms);
  ASSERT_TRUE(desk.excel->isOnScreen("Bold"));
  ASSERT_FALSE(bold == desk.excel->element("Bold")) << "drawn anew";
  desk.excel->clearEvents();

  desk.type("1");
  desk.settle();

  const auto events = desk.excel->events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& event) { return event.starts_with("AXPress"); }),
            1)
      << ::testing::PrintToString(events);
  EXPECT_THAT(events, Contains("AXPress #Bold")) << "tried on the stale element only";
  EXPECT_FALSE(desk.controller.isActive());
  desk.type("2");
  EXPECT_EQ(desk.excel->typed(), "2");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A gallery left open by the last sequence opens a moment after the sequence ended and takes the
// keyboard; the next tap closes it and gives the keyboard back to the sheet, showing no letters.
TEST(ControllerOnOffice, TheNextTapClosesAGalleryThatOpenedAfterTheSequenceEnded) {
  ExcelDesk desk;
  ASSERT_TRUE(desk.excel);
  desk.tap();
  desk.settle();
  desk.type("hg");
  desk.settle();
  ASSERT_FALSE(desk.controller.isActive());
  desk.clock.advance(100ms);
  const auto gallery = [&] { return children(desk.excel->element("Show Phonetic Fields")); };
  ASSERT_EQ(gallery().size(), 1u);
  ASSERT_EQ(role(gallery().front()), "AXPopover");
  ASSERT_NE(desk.excel->focusedElement(), "#content") << "the gallery took the keyboard";
  desk.log.take();

  desk.tap();
  desk.settle();

  EXPECT_TRUE(gallery().empty());
  EXPECT_EQ(desk.excel->focusedElement(), "#content");
  EXPECT_THAT(desk.log.events(), Not(Contains(::testing::StartsWith("show"))));
  EXPECT_FALSE(desk.controller.isActive());
}

// A second tap closes the sequence's menus innermost first: the submenu by its own button, then
// the menu window it came from by Escape; the keyboard goes back to the sheet.
TEST(ControllerOnOffice, ASecondTapClosesASubmenuAndItsMenu) {
  ExcelDesk desk;
  ASSERT_TRUE(desk.excel);
  desk.tap();
  desk.settle();
  desk.type("hbi");
  desk.settle();
  ASSERT_TRUE(desk.excel->isOnScreen("Line Colour menu"));
  desk.excel->clearEvents();

  desk.tap();
  desk.settle();

  EXPECT_EQ(desk.excel->events(),
            (std::vector<std::string>{"AXPress #Line Colour menu close submenu", "key 53 down",
                                      "key 53 up", "AXFocused #content"}));
  EXPECT_FALSE(desk.excel->isOnScreen("Borders menu"));
  EXPECT_EQ(desk.excel->focusedElement(), "#content");
  EXPECT_FALSE(desk.controller.isActive());
}

}  // namespace
}  // namespace velmora
