// What the event tap's callback costs per event on the main thread, before the event may go on
// to the application. Session work is queued, not run: the session queue here drops it.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "desktop/FileLocalizations.h"
#include "desktop/InlineExecutor.h"
#include "desktop/RecordingBeep.h"
#include "desktop/SystemClock.h"
#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/ExampleOffice.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedAccessibility.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "engine/Controller.h"

namespace velmora {
namespace {

constexpr EventFlags nonCoalesced = 0x100;

// Installs no real tap: it keeps the callback the controller hands over so that send() can call it
// directly on the benchmark thread. The tap it returns does nothing when switched on or
// invalidated.
class CapturedTap final : public EventTaps {
 public:
  std::unique_ptr<EventTap> tapSessionHead(EventMask, TapCallback tapCallback) override {
    callback = std::move(tapCallback);
    return std::make_unique<Installed>();
  }
  // send() calls this as it is, so the controller must have asked for a tap before the first event
  // is sent.
  TapCallback callback;

 private:
  struct Installed final : EventTap {
    void switchOn() override {}
    void invalidate() override {}
  };
};

// Posted work is never run, so a benchmark times only the callback and the posting, not the
// session work it queues. DoNotOptimize keeps the posted function from being discarded unseen.
class DroppingQueue final : public Executor {
 public:
  void post(std::function<void()> work) override { benchmark::DoNotOptimize(work); }
};

// Lets the controller show and hide badges with no drawing cost.
class NoOverlay final : public BadgeOverlay {
 public:
  void show(const std::vector<Hint>&, std::string_view) override {}
  void hide() override {}
};

// Lets the controller report usage with no cost.
class NoCounts final : public UsageCounting {
 public:
  void tappedOption(bool, Time) override {}
  void usedSequence(OfficeApp, Time) override {}
  void abandonedSequence(Time) override {}
  void usedControlKey(Time) override {}
};

// A listening controller with the example Excel window in front.
struct TapDesk {
  // The window is launched and activated in the workspace before listening starts, so the
  // controller begins with Excel in front.
  TapDesk() {
    excel = desktop::ApplicationFixture::fromJson(desktop::exampleOfficeFixture(OfficeApp::excel),
                                                  clock)
                .application;
    accessibility.add(excel);
    workspace.launch(excel->process());
    workspace.activate(excel->process().pid);
    controller.startListening();
  }

  TapAnswer send(EventType type, EventFlags flags, KeyCode key = 0, std::string characters = {}) {
    // nonCoalesced is added to whatever flags the caller passes.
    InputEvent event{type, flags | nonCoalesced, key, std::move(characters)};
    return taps.callback(event);
  }
  void tapOption() {
    // A press and a release of the same key form a tap. That leaves a sequence running for the
    // benchmarks that need one.
    send(EventType::flagsChanged, modifier::option, 58);
    send(EventType::flagsChanged, 0, 58);
  }
  void reportCalls(benchmark::State& state) {
    // kAvgIterations divides the total by the iteration count. For example, 1,000 calls over 500
    // iterations report 2. Callers reset the counts before their loop, so calls made during setup
    // stay out.
    state.counters["ax_calls_per_iteration"] = benchmark::Counter(
        static_cast<double>(excel->calls().total()), benchmark::Counter::kAvgIterations);
  }

  desktop::SystemClock clock;
  DroppingQueue mainQueue;
  DroppingQueue sessionQueue;
  // mainQueue is declared above, so it exists when the workspace takes it.
  desktop::SimulatedWorkspace workspace{mainQueue};
  desktop::SimulatedAccessibility accessibility;
  std::shared_ptr<desktop::SimulatedApplication> excel;
  desktop::MemoryDefaults defaults;
  CapturedTap taps;
  NoOverlay overlay;
  NoCounts usage;
  desktop::RecordingBeep beep;
  desktop::InlineExecutor globalQueue;
  desktop::FileLocalizations localizations;
  // Declared last, so every service passed here is already constructed.
  Controller controller{ControllerServices{taps, workspace, accessibility, defaults, clock,
                                           mainQueue, sessionQueue, overlay, usage},
                        SessionServices{accessibility, accessibility, clock, beep, globalQueue,
                                        workspace, localizations},
                        {}};
};

void KeyDownDuringSequence(benchmark::State& state) {
  TapDesk desk;
  desk.tapOption();
  // Argument 0 sends "h" and argument 1 sends "é"; the key code is 4 in both cases, so only the
  // characters differ.
  const std::string characters = state.range(0) == 0 ? "h" : "é";
  desk.excel->resetCalls();
  for (auto _ : state) {
    benchmark::DoNotOptimize(desk.send(EventType::keyDown, 0, 4, characters));
  }
  desk.reportCalls(state);
  state.SetLabel(state.range(0) == 0 ? "ASCII letter" : "letter beyond ASCII");
}
BENCHMARK(KeyDownDuringSequence)->Arg(0)->Arg(1);

void EscapeDuringSequence(benchmark::State& state) {
  TapDesk desk;
  desk.tapOption();
  for (auto _ : state) {
    // Runs with a sequence started by tapOption(). No calls are reported here.
    benchmark::DoNotOptimize(desk.send(EventType::keyDown, 0, 53, "\x1b"));
  }
}
BENCHMARK(EscapeDuringSequence);

void ModifierChange(benchmark::State& state) {
  TapDesk desk;
  bool down = false;
  for (auto _ : state) {
    // The first iteration sends shift down and the next sends it up, so presses and releases
    // alternate.
    down = !down;
    benchmark::DoNotOptimize(
        desk.send(EventType::flagsChanged, down ? modifier::shift : EventFlags{0}, 56));
  }
}
BENCHMARK(ModifierChange);

// Every second change is a tap, which starts a sequence or stops it, closing its menus.
void OptionTap(benchmark::State& state) {
  TapDesk desk;
  bool down = false;
  for (auto _ : state) {
    // Option goes down on odd iterations and up on even ones, so every second iteration completes
    // a tap.
    down = !down;
    benchmark::DoNotOptimize(
        desk.send(EventType::flagsChanged, down ? modifier::option : EventFlags{0}, 58));
  }
}
BENCHMARK(OptionTap);

void MouseDown(benchmark::State& state) {
  TapDesk desk;
  for (auto _ : state) {
    benchmark::DoNotOptimize(desk.send(EventType::leftMouseDown, 0));
  }
}
BENCHMARK(MouseDown);

void KeyDownWithoutSequence(benchmark::State& state) {
  TapDesk desk;
  desk.excel->resetCalls();
  for (auto _ : state) {
    // Same key as KeyDownDuringSequence, but no Option tap comes first, so no sequence is running.
    benchmark::DoNotOptimize(desk.send(EventType::keyDown, 0, 4, "h"));
  }
  desk.reportCalls(state);
}
BENCHMARK(KeyDownWithoutSequence);

// Option+H starts a sequence after asking Excel where the keyboard is; the click ends it again.
void OptionWithLetterThenClick(benchmark::State& state) {
  TapDesk desk;
  desk.excel->resetCalls();
  for (auto _ : state) {
    benchmark::DoNotOptimize(desk.send(EventType::keyDown, modifier::option, 4, "h"));
    // The click ends the sequence the Option+H press started, so each iteration begins without a
    // sequence.
    benchmark::DoNotOptimize(desk.send(EventType::leftMouseDown, 0));
  }
  desk.reportCalls(state);
}
BENCHMARK(OptionWithLetterThenClick);

void ControlU(benchmark::State& state) {
  TapDesk desk;
  desk.excel->resetCalls();
  for (auto _ : state) {
    // Control with key code 32 and "u" as its characters; calls are counted from the first
    // iteration.
    benchmark::DoNotOptimize(desk.send(EventType::keyDown, modifier::control, 32, "u"));
  }
  desk.reportCalls(state);
}
BENCHMARK(ControlU);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
