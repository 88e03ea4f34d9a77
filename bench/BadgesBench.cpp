// Drawing a full level of 200 badges over a 1440 x 900 screen, as the overlay does for a busy
// ribbon. A warm frame copies each badge from the image an earlier frame drew and clears what the
// last frame painted; the first frame draws every image; drawing afresh is the way without images.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "engine/BadgesView.h"

namespace {

using namespace velmora;

constexpr Size kScreen{1440, 900};

// 200 controls in rows of 20 along the top of the screen, each with one or two letters, a few
// of them ruled out by the typed letter.
void show(BadgesView& view) {
  std::vector<std::string> keys;
  std::vector<Rect> controls;
  for (int i = 0; i < 200; ++i) {
    const int row = i / 20;
    const int column = i % 20;
    std::string letters(1, static_cast<char>('A' + i % 26));
    if (i % 3 == 0) {
      letters += static_cast<char>('A' + (i / 26) % 26);
    }
    keys.push_back(letters);
    controls.push_back({10.0 + column * 70, 860.0 - row * 80, 60, 40});
  }
  view.show(keys, "A", LetterSize::medium, controls);
}

std::string label(double scale) {
  return "200 badges, " + std::to_string(static_cast<int>(scale)) + "x pixels";
}

void drawBadgesWarm(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  desktop::PangoFonts fonts;
  BadgesView view(fonts, {0, 0, kScreen.width, kScreen.height});
  view.setClearsLastFrame(true);
  show(view);
  desktop::ImageCanvas canvas(kScreen, scale, fonts);
  view.draw(canvas.context());
  for (auto _ : state) {
    view.draw(canvas.context());
    benchmark::DoNotOptimize(canvas.pixel(0, 0));
  }
  state.SetLabel(label(scale));
}
BENCHMARK(drawBadgesWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void drawBadgesFirstFrame(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  desktop::PangoFonts fonts;
  desktop::ImageCanvas canvas(kScreen, scale, fonts);
  for (auto _ : state) {
    BadgesView view(fonts, {0, 0, kScreen.width, kScreen.height});
    show(view);
    view.draw(canvas.context());
    benchmark::DoNotOptimize(canvas.pixel(0, 0));
  }
  state.SetLabel(label(scale) + ", placing included");
}
BENCHMARK(drawBadgesFirstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void drawBadgesAfresh(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  desktop::PangoFonts fonts;
  BadgesView view(fonts, {0, 0, kScreen.width, kScreen.height});
  view.setDrawsFromImages(false);
  show(view);
  for (auto _ : state) {
    desktop::ImageCanvas canvas(kScreen, scale, fonts);
    view.draw(canvas.context());
    benchmark::DoNotOptimize(canvas.pixel(0, 0));
  }
  state.SetLabel(label(scale) + ", no images");
}
BENCHMARK(drawBadgesAfresh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Placing the same badges, which a change of level also costs; text widths are measured once.
void placeBadges(benchmark::State& state) {
  desktop::PangoFonts fonts;
  BadgesView view(fonts, {0, 0, kScreen.width, kScreen.height});
  for (auto _ : state) {
    show(view);
    benchmark::DoNotOptimize(view.badges().data());
  }
}
BENCHMARK(placeBadges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
