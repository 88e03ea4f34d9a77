#include <gtest/gtest.h>

#include <chrono>

#include "desktop/HeadlessPopUpButton.h"
#include "desktop/ViewSearch.h"
#include "shell/AppDelegate.h"
#include "support/AppHarness.h"
#include "support/SettingsRoom.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::taken;

// A first launch, the permission given, each setting of the settings window changed, a day and a
// half of use and a quit that asks why: every setting the application writes is one it keeps room
// for in the settings file, and takes no more than that room.
TEST(ApplicationSettingsTest, EachSettingTheApplicationWritesHasItsRoomKept) {
  AppHarness desk;
  desk.accessibility.trusted = false;
  desk.launch();
  desk.accessibility.trusted = true;
  desk.passTime(1s);
  SettingsWindow& settings = desk.delegate().settingsWindow;
  settings.show(SettingsWindow::Tab::general, true);
  ASSERT_TRUE(dynamic_cast<desktop::HeadlessPopUpButton&>(*settings.general().letterSize())
                  .choose("Large"));
  settings.general().controlKeys()->performClick();
  settings.general().usageEvents()->performClick();
  settings.general().usageEvents()->performClick();
  desk.passTime(36h);
  desk.application.terminate();
  desk.settle();
  desktop::HeadlessAlert* question = desk.windows.runningAlert();
  ASSERT_NE(question, nullptr) << "the first quit asks why";
  desktop::findButton(*question->window()->contentView(), "Quit")->performClick();
  desk.settle();
  ASSERT_TRUE(desk.application.exitStatus().has_value());

  // As the recorder of the harness gives its reports.
  const PropertyDictionary largest = applicationSettingsAtLargest("1.4.2", {"14.5.0", "16.86"});
  const PropertyDictionary written = desk.defaults.values();
  EXPECT_GE(written.size(), 15u);
  for (const auto& [key, value] : written) {
    const auto room = largest.find(key);
    ASSERT_NE(room, largest.end()) << key;
    EXPECT_TRUE(taken({{key, value}}).fitsIn(taken({*room})))
        << key << " takes " << taken({{key, value}}) << " of " << taken({*room});
  }
}

}  // namespace
}  // namespace velmora
