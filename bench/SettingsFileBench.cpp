// Reading and writing a settings file of a given number of values, up to the most a settings file
// may hold: one array of distinct short texts under one key, as the store reads the file at launch
// and writes it for a change.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "desktop/PlistCodec.h"

namespace velmora {
namespace {

PropertyDictionary settingsOf(std::int64_t values) {
  PropertyArray texts;
  for (std::int64_t i = 0; i + 2 < values; ++i) {  // the top dictionary and the array count too
    texts.push_back({"value " + std::to_string(i)});
  }
  return {{"k", {std::move(texts)}}};
}

void readSettings(benchmark::State& state) {
  const auto file = desktop::PlistCodec::binary(settingsOf(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::PlistCodec::read(*file));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readSettings)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void writeSettings(benchmark::State& state) {
  const PropertyDictionary settings = settingsOf(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::PlistCodec::binary(settings));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(writeSettings)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
