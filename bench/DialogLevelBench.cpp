// What lettering an Excel dialog costs: the level of the example window's Format Cells dialog on
// each of its six tabs, with no delay per Accessibility call and with 0.5 ms per call (about a
// round trip to another process on a real Mac, slept for real). The counters give the
// Accessibility calls per build, and how many attributes of one element a build read more than
// once (none is expected).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/RecordingBeep.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/ManualClock.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Session.h"

namespace velmora {
namespace {

const char* const tabs[] = {"Number", "Alignment", "Font", "Border", "Fill", "Protection"};

// A session on the example Excel window with Format Cells in front, on the given tab.
template <typename ClockType>
struct FormatCellsDesk {
  explicit FormatCellsDesk(int tab) {
    desktop::ExampleOptions options;
    options.dialogInFront = "Format Cells";
    excel = desktop::ApplicationFixture::fromJson(
                desktop::exampleOfficeFixture(OfficeApp::excel, options), clock)
                .application;
    accessibility.add(excel);
    session.start(excel->process().pid, OfficeApp::excel);
    if (tab > 0) {
      session.type(std::to_string(tab + 1));
    }
  }
  std::optional<Level> build() { return session.dialogLevel(Ribbon{excel->applicationElement()}); }

  ClockType clock;
  desktop::SimulatedAccessibility accessibility;
  std::shared_ptr<desktop::SimulatedApplication> excel;
  desktop::RecordingBeep beep;
  desktop::InlineExecutor globalQueue;
  desktop::SimulatedWorkspace workspace{globalQueue};
  desktop::FileLocalizations localizations;
  Session session{SessionServices{accessibility, accessibility, clock, beep, globalQueue, workspace,
                                  localizations},
                  {}};
};

// Repeated reads are counted on a hand-turned clock without delay, where one build is one step.
std::size_t repeatedReads(int tab) {
  FormatCellsDesk<desktop::ManualClock> desk(tab);
  desk.excel->watchRepeats();
  desk.build();
  std::size_t repeats = 0;
  for (const auto& read : desk.excel->repeatedReads()) {
    repeats += read.times - 1;
  }
  return repeats;
}

void FormatCellsDialogLevel(benchmark::State& state) {
  const int tab = static_cast<int>(state.range(1));
  FormatCellsDesk<desktop::SystemClock> desk(tab);
  desk.excel->setCallDelay(std::chrono::microseconds(state.range(0)));
  std::size_t calls = 0;
  std::size_t hints = 0;
  for (auto _ : state) {
    desk.excel->resetCalls();
    const auto level = desk.build();
    state.PauseTiming();
    calls += desk.excel->calls().total();
    hints += level ? level->hints.size() : 0;
    state.ResumeTiming();
  }
  auto perBuild = [](std::size_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["ax_calls"] = perBuild(calls);
  state.counters["hints"] = perBuild(hints);
  state.counters["repeated_reads"] = static_cast<double>(repeatedReads(tab));
  state.SetLabel(std::string(tabs[tab]) +
                 (state.range(0) == 0 ? ", no delay" : ", 0.5 ms per call"));
}

BENCHMARK(FormatCellsDialogLevel)
    ->ArgsProduct({{0, 500}, {0, 1, 2, 3, 4, 5}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
