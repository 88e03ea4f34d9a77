// What lettering an Excel dialog costs: the level of the example window's Format Cells dialog on
// each of its six tabs, with no delay per Accessibility call and with 0.5 ms per call (about a
// round trip to another process on a real Mac, slept for real). The counters give the
// Accessibility calls per build, and how many attributes of one element a build read more than
// once (none is expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "ExcelSession.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ManualClock.h"

namespace velmora {
namespace {

const char* const tabs[] = {"Number", "Alignment", "Font", "Border", "Fill", "Protection"};

// A session on the example Excel window with Format Cells in front, on the given tab.
template <typename ClockType>
struct FormatCellsDesk : bench::ExcelSession<ClockType> {
  explicit FormatCellsDesk(int tab) : bench::ExcelSession<ClockType>(withFormatCells()) {
    this->start();
    if (tab > 0) {
      this->session.type(std::to_string(tab + 1));
    }
  }
  static desktop::ExampleOptions withFormatCells() {
    desktop::ExampleOptions options;
    options.dialogInFront = "Format Cells";
    return options;
  }
  std::optional<Level> build() {
    return this->session.dialogLevel(Ribbon{this->excel->applicationElement()});
  }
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
