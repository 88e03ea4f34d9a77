// Reading and writing a settings file of a given number of values, up to the most a settings file
// may hold: one array of distinct short texts under one key, or as many keys of one short text
// each, as the store reads the file at launch and writes it for a change; and the store itself
// over a launch and a quit on a file of many keys, with and without room kept for the program's
// own settings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/PlistCodec.h"
#include "desktop/PlistDefaults.h"

namespace velmora {
namespace {

PropertyDictionary settingsOf(std::int64_t values) {
  PropertyArray texts;
  for (std::int64_t i = 0; i + 2 < values; ++i) {  // the top dictionary and the array count too
    texts.push_back({"value " + std::to_string(i)});
  }
  return {{"k", {std::move(texts)}}};
}

PropertyDictionary keysOf(std::int64_t values) {
  PropertyDictionary keys;
  for (std::int64_t i = 0; i + 1 < values; ++i) {  // the top dictionary counts too
    keys.emplace("setting " + std::to_string(i), PropertyValue{"value " + std::to_string(i)});
  }
  return keys;
}

void readSettings(benchmark::State& state, PropertyDictionary (*shape)(std::int64_t)) {
  const auto file = desktop::PlistCodec::binary(shape(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::PlistCodec::read(file));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Up to the most values a settings file may hold.
void arraySizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(readSettings, array, settingsOf)->Apply(arraySizes);
BENCHMARK_CAPTURE(readSettings, keys, keysOf)->Arg(20'000)->Unit(benchmark::kMillisecond);

void writeSettings(benchmark::State& state, PropertyDictionary (*shape)(std::int64_t)) {
  const PropertyDictionary settings = shape(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::PlistCodec::binary(settings));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(writeSettings, array, settingsOf)->Apply(arraySizes);
BENCHMARK_CAPTURE(writeSettings, keys, keysOf)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The program's own settings at their largest, about as large as the program's: the room the store
// keeps for them is counted at every read.
const PropertyDictionary ownSettingsAtLargest{
    {"welcomeDue", {true}},
    {"usageRunning", {true}},
    {"usageAlive", {false}},
    {"usageQueue", {PropertyData(33'000, '[')}},
};

// The store over a launch and a quit, as the program uses it: it reads the file, and writes the
// launch's changes, a turn's and the quit's; keeping room for the program's own settings, or not.
void launchAndQuit(benchmark::State& state, bool keepingRoom) {
  std::string folder = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto file = desktop::PlistCodec::binary(keysOf(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(std::filesystem::path(folder) / "bench.plist", std::ios::binary) << file;
    state.ResumeTiming();
    desktop::PlistDefaults defaults(folder, "bench",
                                    keepingRoom ? ownSettingsAtLargest : PropertyDictionary{});
    defaults.set("welcomeDue", {true});
    defaults.set("usageRunning", {true});
    defaults.set("usageAlive", {false});
    defaults.set("usageRunning", {false});
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(launchAndQuit, plain, false)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launchAndQuit, keepingRoom, true)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
