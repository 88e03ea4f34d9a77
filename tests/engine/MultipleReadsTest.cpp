// Reading several attributes of an element in one round trip changes what a step costs, never what
// it letters: on every example window the levels read with multiple reads equal those read one
// attribute at a time, and every step stays close to one round trip per element it considers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "desktop/sim/ExampleOffice.h"
#include "engine/OfficeApp.h"
#include "support/LevelText.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

using testing::levelText;

struct ExampleWindow {
  std::string label;
  OfficeApp app;
  desktop::ExampleOptions options;
};

std::vector<ExampleWindow> exampleWindows() {
  desktop::ExampleOptions american;
  american.american = true;
  american.contextualTabs = {"Chart Design", "Format"};
  desktop::ExampleOptions dialog;
  dialog.dialogInFront = "Format Cells";
  desktop::ExampleOptions plain;
  plain.realisticDifferences = false;
  return {{"British Excel", OfficeApp::excel, {}},
          {"American Excel with chart tabs", OfficeApp::excel, american},
          {"Excel without differences", OfficeApp::excel, plain},
          {"Excel with Format Cells in front", OfficeApp::excel, dialog},
          {"Word", OfficeApp::word, {}},
          {"PowerPoint", OfficeApp::powerPoint, {}}};
}

// The entries of a tab whose running letters a menu, a popover or a group of the tab.
std::vector<std::string> listedMenuKeys(const Tab& tab, const Level& level) {
  std::vector<std::string> keys;
  for (const Hint& hint : level.hints) {
    const bool listsMenu =
        std::any_of(tab.shortcuts.begin(), tab.shortcuts.end(), [&](const Shortcut& entry) {
          return entry.keys == hint.keys && entry.menu && !entry.menu->empty();
        });
    if (listsMenu || hint.opensGroup) {
      keys.push_back(hint.keys);
    }
  }
  return keys;
}

// Every level the window letters up to one menu deep: the first level, each tab's level and the
// level of each menu, popover or group on a tab, each from a new sequence. Each is written as its
// keys followed by its level text.
struct Tour {
  std::vector<std::string> levels;
  std::size_t calls = 0;
};

Tour tour(const ExampleWindow& window, bool multipleReads) {
  testing::OfficeHarness office;
  auto app = office.example(window.app, window.options);
  if (!app) {
    return {};
  }
  app->setMultipleReads(multipleReads);
  Session& session = office.session();
  const ProcessId pid = app->process().pid;
  Tour seen;
  auto visit = [&](const std::vector<std::string>& keys) {
    session.cancel(true);
    session.start(pid, window.app);
    for (const std::string& key : keys) {
      session.type(key);
    }
    std::string line;
    for (const std::string& key : keys) {
      line += key + " ";
    }
    seen.levels.push_back(
        line + "\n" + (session.levels().empty() ? "ended\n" : levelText(session.levels().back())));
  };

  app->resetCalls();
  visit({});
  if (!window.options.dialogInFront.empty()) {
    // The dialog's tabs, each chosen by its number.
    std::vector<std::string> tabNumbers;
    for (const Hint& hint : session.levels().back().hints) {
      if (std::all_of(hint.keys.begin(), hint.keys.end(), ::isdigit)) {
        tabNumbers.push_back(hint.keys);
      }
    }
    for (const std::string& number : tabNumbers) {
      visit({number});
    }
    seen.calls = app->calls().total();
    return seen;
  }
  for (const Tab& tab : ribbonTabs(window.app)) {
    visit({tab.keys});
    if (session.levels().size() != 2) {
      continue;  // the tab is not on this window
    }
    for (const std::string& keys : listedMenuKeys(tab, session.levels().back())) {
      visit({tab.keys, keys});
    }
  }
  session.cancel(true);
  seen.calls = app->calls().total();
  return seen;
}

TEST(MultipleReads, LetterEveryExampleWindowAsReadsOneAttributeAtATime) {
  for (const ExampleWindow& window : exampleWindows()) {
    const Tour together = tour(window, true);
    const Tour alone = tour(window, false);
    ASSERT_EQ(together.levels.size(), alone.levels.size()) << window.label;
    for (std::size_t i = 0; i < together.levels.size(); ++i) {
      EXPECT_EQ(together.levels[i], alone.levels[i]) << window.label;
    }
    const auto lettered = std::count_if(
        together.levels.begin(), together.levels.end(),
        [](const std::string& level) { return level.find(" at ") != std::string::npos; });
    EXPECT_GE(lettered, window.options.dialogInFront.empty() ? 20 : 5) << window.label;
    EXPECT_LT(together.calls * 2, alone.calls) << window.label << ": fewer than half the calls";
  }
}

// A step that polls nothing makes about one round trip per element it considers: the first level,
// a selected tab's level and a dialog's level.
TEST(MultipleReads, MakeAboutOneRoundTripPerElementOfAStep) {
  desktop::ExampleOptions dialog;
  dialog.dialogInFront = "Format Cells";
  const std::vector<std::pair<desktop::ExampleOptions, std::vector<std::string>>> steps{
      {{}, {}}, {{}, {"H"}}, {dialog, {}}};
  for (const auto& [options, keys] : steps) {
    testing::OfficeHarness office;
    auto app = office.example(OfficeApp::excel, options);
    ASSERT_TRUE(app);
    Session& session = office.session();
    const ProcessId pid = app->process().pid;
    session.start(pid, OfficeApp::excel);  // the first sequence also reads the names
    if (keys.empty()) {
      session.cancel(true);
      app->resetCalls();
      session.start(pid, OfficeApp::excel);
    } else {
      app->resetCalls();
      session.type(keys.front());
    }
    const auto calls = app->calls();
    const std::string step = options.dialogInFront + " " + (keys.empty() ? "" : keys.front());
    ASSERT_FALSE(session.levels().empty()) << step;
    EXPECT_GT(calls.elements, 20u) << step;
    EXPECT_LE(static_cast<double>(calls.total()), 1.2 * static_cast<double>(calls.elements))
        << step << ": " << calls.summary();
  }
}

}  // namespace
}  // namespace velmora
