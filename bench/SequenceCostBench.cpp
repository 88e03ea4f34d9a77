// What the steps of a sequence cost on the example Excel window: the Option tap's first level, the
// Home tab's activation, one listed menu (Home > Paste), every other tab's activation and the level
// of a dialog in front (Format Cells). Each runs with no delay per Accessibility call and with
// 0.5 ms per call, about a round trip to another process on a real Mac (slept for real), reading
// several attributes of an element in one round trip ("together") or one attribute per round trip
// ("one by one"). Then the first level, Home and Paste on an application that answers slowly
// (5 ms per call, 20 ms per call on menu items) and the first level on one that does not answer
// at all, whose cost the 2 s messaging time-out bounds.
//
// The counters give the Accessibility calls per step by kind, the elements the step considered
// (no step can make fewer round trips than that) and the calls per element. Each benchmark runs a
// fixed number of iterations, so the whole run takes a few minutes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "ExcelSession.h"
#include "desktop/SystemClock.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr int iterations = 10;

// A session on an example British Excel window whose calls take the given time each.
struct ExcelDesk : bench::ExcelSession<desktop::SystemClock> {
  ExcelDesk(std::chrono::microseconds callDelay, bool multipleReads,
            const desktop::ExampleOptions& options = {})
      : ExcelSession(options) {
    excel->setCallDelay(callDelay);
    excel->setMultipleReads(multipleReads);
    // The first sequence in an application differs from every later one: run it before measuring.
    start();
    session.cancel(true);
  }
};

using Action = std::function<void(ExcelDesk&)>;

// Measures `step` alone: `before` brings the window to where the step begins and the sequence is
// ended after it, both outside the timing and the counts.
void measure(benchmark::State& state, ExcelDesk& desk, const Action& before, const Action& step,
             const Action& afterwards = {}) {
  desktop::AccessibilityCalls sum;
  std::size_t hints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before(desk);
    desk.excel->resetCalls();
    state.ResumeTiming();

    step(desk);

    state.PauseTiming();
    const auto calls = desk.excel->calls();
    sum.readsByAttribute["all"] += calls.reads();
    sum.multipleReads += calls.multipleReads;
    sum.setsByAttribute["all"] += calls.sets();
    sum.actionsByName["all"] += calls.actions();
    sum.elements += calls.elements;
    if (!desk.session.levels().empty()) {
      hints += desk.session.levels().back().hints.size();
    }
    desk.session.cancel(true);  // closes the menus the step opened
    if (afterwards) {
      afterwards(desk);
    }
    state.ResumeTiming();
  }
  auto perStep = [](std::size_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["calls"] = perStep(sum.total());
  state.counters["reads"] = perStep(sum.reads());
  state.counters["multi_reads"] = perStep(sum.multipleReads);
  state.counters["sets"] = perStep(sum.sets());
  state.counters["actions"] = perStep(sum.actions());
  state.counters["elements"] = perStep(sum.elements);
  state.counters["per_element"] =
      sum.elements == 0 ? 0.0
                        : static_cast<double>(sum.total()) / static_cast<double>(sum.elements);
  state.counters["hints"] = perStep(hints);
}

std::string label(const benchmark::State& state) {
  return std::string(state.range(1) != 0 ? "together" : "one by one") +
         (state.range(0) == 0 ? ", no delay" : ", 0.5 ms per call");
}

void nothing(ExcelDesk&) {}

void OptionTapFirstLevel(benchmark::State& state) {
  ExcelDesk desk(std::chrono::microseconds(state.range(0)), state.range(1) != 0);
  measure(state, desk, nothing, [](ExcelDesk& d) { d.start(); });
  state.SetLabel(label(state));
}

void HomeTabActivation(benchmark::State& state) {
  ExcelDesk desk(std::chrono::microseconds(state.range(0)), state.range(1) != 0);
  measure(
      state, desk, [](ExcelDesk& d) { d.start(); }, [](ExcelDesk& d) { d.session.type("H"); });
  state.SetLabel(label(state));
}

void PasteMenu(benchmark::State& state) {
  ExcelDesk desk(std::chrono::microseconds(state.range(0)), state.range(1) != 0);
  measure(
      state, desk,
      [](ExcelDesk& d) {
        d.start();
        d.session.type("H");
      },
      [](ExcelDesk& d) { d.session.type("V"); });
  state.SetLabel(label(state));
}

// Every other tab: pressed, polled for its body and lettered. Home is selected again after each,
// so that every iteration presses its tab.
void OtherTabActivation(benchmark::State& state, const Tab* tab) {
  ExcelDesk desk(std::chrono::microseconds(state.range(0)), state.range(1) != 0);
  measure(
      state, desk, [](ExcelDesk& d) { d.start(); },
      [tab](ExcelDesk& d) { d.session.type(tab->keys); },
      [](ExcelDesk& d) {
        d.start();
        d.session.type("H");
        d.session.cancel(true);
      });
  state.SetLabel(tab->name + ", " + label(state));
}

void FormatCellsDialogLevel(benchmark::State& state) {
  desktop::ExampleOptions options;
  options.dialogInFront = "Format Cells";
  ExcelDesk desk(std::chrono::microseconds(state.range(0)), state.range(1) != 0, options);
  measure(state, desk, nothing, [](ExcelDesk& d) { d.start(); });
  state.SetLabel(label(state));
}

// An application that answers slowly, or not at all: the first level, Home and Paste.
void SlowApplication(benchmark::State& state) {
  const bool multipleReads = state.range(1) != 0;
  ExcelDesk desk(0us, multipleReads);
  desk.excel->setCallDelay(5ms);
  desk.excel->setCallDelay("AXMenuItem", 20ms);
  const int step = static_cast<int>(state.range(0));
  const Action begin = step == 0   ? nothing
                       : step == 1 ? Action([](ExcelDesk& d) { d.start(); })
                                   : Action([](ExcelDesk& d) {
                                       d.start();
                                       d.session.type("H");
                                     });
  const Action run = step == 0   ? Action([](ExcelDesk& d) { d.start(); })
                     : step == 1 ? Action([](ExcelDesk& d) { d.session.type("H"); })
                                 : Action([](ExcelDesk& d) { d.session.type("V"); });
  measure(state, desk, begin, run);
  const char* const steps[] = {"first level", "Home tab", "Paste menu"};
  state.SetLabel(std::string(steps[step]) + ", 5 ms per call, 20 ms per menu item, " +
                 (multipleReads ? "together" : "one by one"));
}

void SilentApplicationFirstLevel(benchmark::State& state) {
  ExcelDesk desk(0us, state.range(0) != 0);
  desk.excel->setAnswering(false);
  measure(state, desk, nothing, [](ExcelDesk& d) { d.start(); });
  state.SetLabel(std::string("not answering, 2 s time-out, ") +
                 (state.range(0) != 0 ? "together" : "one by one"));
}

void registerAll() {
  const auto steps = {std::pair{"OptionTapFirstLevel", &OptionTapFirstLevel},
                      std::pair{"HomeTabActivation", &HomeTabActivation},
                      std::pair{"PasteMenu", &PasteMenu},
                      std::pair{"FormatCellsDialogLevel", &FormatCellsDialogLevel}};
  for (const auto& [name, run] : steps) {
    benchmark::RegisterBenchmark(name, run)
        ->ArgsProduct({{0, 500}, {1, 0}})
        ->Iterations(iterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  // The tabs on the example window are those its first level letters.
  ExcelDesk probe(0us, true);
  probe.start();
  const auto& firstLevel = probe.session.levels().back().hints;
  for (const Tab& tab : ribbonTabs(OfficeApp::excel)) {
    const bool onWindow = std::any_of(firstLevel.begin(), firstLevel.end(),
                                      [&](const Hint& hint) { return hint.keys == tab.keys; });
    if (tab.name == "Home" || !onWindow) {
      continue;
    }
    benchmark::RegisterBenchmark(
        ("OtherTabActivation/" + tab.name).c_str(),
        [&tab](benchmark::State& state) { OtherTabActivation(state, &tab); })
        ->ArgsProduct({{0, 500}, {1, 0}})
        ->Iterations(iterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("SlowApplication", SlowApplication)
      ->ArgsProduct({{0, 1, 2}, {1, 0}})
      ->Iterations(3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SilentApplicationFirstLevel", SilentApplicationFirstLevel)
      ->Arg(1)
      ->Arg(0)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  velmora::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
