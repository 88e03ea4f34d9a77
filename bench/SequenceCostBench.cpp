// What the steps of a sequence cost on the example Excel window: the Option tap's first level, the
// Home tab's activation and one listed menu (Home > Paste). Each runs with no delay per
// Accessibility call and with 0.5 ms per call, about a round trip to another process on a real
// Mac; the delay is slept for real. The counters give the Accessibility calls per operation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/RecordingBeep.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Session.h"

namespace velmora {
namespace {

// A session on the example British Excel window whose calls take the given time each.
struct ExcelDesk {
  explicit ExcelDesk(std::chrono::microseconds callDelay)
      : excel(desktop::ApplicationFixture::fromJson(desktop::exampleOfficeFixture(OfficeApp::excel),
                                                    clock)
                  .application) {
    accessibility.add(excel);
    excel->setCallDelay(callDelay);
    // The first sequence in an application differs from every later one: run it before measuring.
    start();
    session.cancel(true);
  }

  void start() { session.start(excel->process().pid, OfficeApp::excel); }

  desktop::SystemClock clock;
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

// Measures `step` alone: `before` brings the window to where the step begins and `after` ends the
// sequence, both outside the timing and the counts.
void measure(benchmark::State& state, const std::function<void(ExcelDesk&)>& before,
             const std::function<void(ExcelDesk&)>& step) {
  ExcelDesk desk(std::chrono::microseconds(state.range(0)));
  std::size_t reads = 0;
  std::size_t actions = 0;
  std::size_t sets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before(desk);
    desk.excel->resetCalls();
    state.ResumeTiming();

    step(desk);

    state.PauseTiming();
    const auto calls = desk.excel->calls();
    reads += calls.reads();
    actions += calls.actions();
    sets += calls.sets();
    desk.session.cancel(true);  // closes the menus the step opened
    state.ResumeTiming();
  }
  auto perOperation = [](std::size_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["ax_calls"] = perOperation(reads + actions + sets);
  state.counters["ax_reads"] = perOperation(reads);
  state.counters["ax_actions"] = perOperation(actions);
  state.counters["ax_sets"] = perOperation(sets);
  state.SetLabel(state.range(0) == 0 ? "no delay" : "0.5 ms per call");
}

void OptionTapFirstLevel(benchmark::State& state) {
  measure(
      state, [](ExcelDesk&) {}, [](ExcelDesk& desk) { desk.start(); });
}

void HomeTabActivation(benchmark::State& state) {
  measure(
      state, [](ExcelDesk& desk) { desk.start(); },
      [](ExcelDesk& desk) { desk.session.type("H"); });
}

void PasteMenu(benchmark::State& state) {
  measure(
      state,
      [](ExcelDesk& desk) {
        desk.start();
        desk.session.type("H");
      },
      [](ExcelDesk& desk) { desk.session.type("V"); });
}

BENCHMARK(OptionTapFirstLevel)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HomeTabActivation)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PasteMenu)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
