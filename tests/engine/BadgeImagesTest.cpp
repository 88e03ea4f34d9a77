// Badges copied from their images must be the very pixels that drawing them afresh gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "engine/BadgesView.h"
#include "support/OfficeHarness.h"

namespace velmora {
namespace {

constexpr Size kScreen{1440, 900};

struct Letters {
  std::string name;
  std::vector<std::string> keys;
  std::vector<Rect> controls;
  std::string typed;
};

// 200 controls in rows of 20, with one or two letters each, some ruled out by the typed "A".
Letters busyRibbon() {
  Letters letters{"200 badges", {}, {}, "A"};
  for (int i = 0; i < 200; ++i) {
    std::string keys(1, static_cast<char>('A' + i % 26));
    if (i % 3 == 0) {
      keys += static_cast<char>('A' + (i / 26) % 26);
    }
    letters.keys.push_back(keys);
    letters.controls.push_back({10.0 + (i % 20) * 70, 860.0 - (i / 20) * 80, 60, 40});
  }
  return letters;
}

// The same ribbon a few points to the right and up: every badge leaves part of its old place.
Letters movedRibbon() {
  Letters letters = busyRibbon();
  letters.name = "200 badges moved";
  for (Rect& control : letters.controls) {
    control = control.offsetBy(3.5, 2);
  }
  return letters;
}

// Small controls side by side, whose badges and shadows overlap their neighbours'.
Letters crowdedControls() {
  Letters letters{"crowded", {}, {}, "B"};
  for (int i = 0; i < 60; ++i) {
    letters.keys.push_back(std::string(1, static_cast<char>('A' + i % 4)) +
                           static_cast<char>('K' + i % 7));
    letters.controls.push_back({40.0 + (i % 12) * 14, 300.0 + (i / 12) * 15, 13, 13});
  }
  return letters;
}

// The hints the session shows on the example Excel window after typing the keys, turned into
// view rectangles as the overlay turns them.
Letters exampleLevel(const std::string& name, const std::string& keys, const std::string& typed) {
  testing::OfficeHarness office;
  Letters letters{name, {}, {}, typed};
  std::vector<Hint> shown;
  office.session().onChange = [&](const std::vector<Hint>& hints, const std::string&) {
    if (!hints.empty()) {
      shown = hints;
    }
  };
  const auto excel = office.example(OfficeApp::excel);
  if (!excel) {
    return letters;
  }
  office.session().start(excel->process().pid, OfficeApp::excel);
  office.type(keys);
  for (const Hint& hint : shown) {
    letters.keys.push_back(hint.keys);
    letters.controls.push_back({hint.frame.minX(), kScreen.height - hint.frame.maxY(),
                                hint.frame.width(), hint.frame.height()});
  }
  return letters;
}

const std::vector<Letters>& levels() {
  static const std::vector<Letters> all{exampleLevel("first level", "", ""),
                                        exampleLevel("Home tab", "H", ""),
                                        exampleLevel("Home tab, F typed", "HF", "F"), busyRibbon()};
  return all;
}

using Case = std::tuple<Appearance, double, LetterSize::Case>;

class BadgeImages : public ::testing::TestWithParam<Case> {
 protected:
  std::unique_ptr<desktop::ImageCanvas> render(BadgesView& view, const Letters& letters) {
    const auto [appearance, scale, size] = GetParam();
    view.setAppearance(appearance);
    view.show(letters.keys, letters.typed, size, letters.controls);
    auto canvas = std::make_unique<desktop::ImageCanvas>(kScreen, scale, fonts_);
    view.draw(canvas->context());
    return canvas;
  }

  desktop::PangoFonts fonts_;
};

// The first differing pixel, or none.
std::string firstDifference(const desktop::ImageCanvas& a, const desktop::ImageCanvas& b) {
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(a.surface())) *
                     static_cast<std::size_t>(a.pixelHeight());
  if (std::memcmp(cairo_image_surface_get_data(a.surface()),
                  cairo_image_surface_get_data(b.surface()), bytes) == 0) {
    return "";
  }
  for (int row = 0; row < a.pixelHeight(); ++row) {
    for (int column = 0; column < a.pixelWidth(); ++column) {
      if (!(a.pixel(column, row) == b.pixel(column, row))) {
        return "pixel " + std::to_string(column) + "," + std::to_string(row);
      }
    }
  }
  return "";
}

TEST_P(BadgeImages, CopiesAreThePixelsOfFreshDrawing) {
  // One view shows every level in turn, as the overlay does, keeping the images of the last.
  BadgesView copied(fonts_, {0, 0, kScreen.width, kScreen.height});
  for (const Letters& letters : levels()) {
    ASSERT_FALSE(letters.keys.empty()) << letters.name;
    BadgesView fresh(fonts_, {0, 0, kScreen.width, kScreen.height});
    fresh.setDrawsFromImages(false);
    const auto expected = render(fresh, letters);
    // The second frame comes from images the first one drew.
    (void)render(copied, letters);
    const auto actual = render(copied, letters);
    EXPECT_EQ(firstDifference(*expected, *actual), "") << letters.name;
  }
}

TEST_P(BadgeImages, AnOverlaysPixelsAreThoseOfItsLastLevelOnAnEmptyCanvas) {
  // The overlay draws each level into the pixels of the one before, twice when its images are
  // new, as when a typed letter changes nothing on screen. Badges that overlap are blended.
  std::vector<Letters> sequence = levels();
  sequence.insert(sequence.end(), {movedRibbon(), crowdedControls(), busyRibbon()});
  BadgesView overlay(fonts_, {0, 0, kScreen.width, kScreen.height});
  overlay.setClearsLastFrame(true);
  const auto [appearance, scale, size] = GetParam();
  overlay.setAppearance(appearance);
  desktop::ImageCanvas canvas(kScreen, scale, fonts_);
  for (const Letters& letters : sequence) {
    BadgesView alone(fonts_, {0, 0, kScreen.width, kScreen.height});
    const auto expected = render(alone, letters);
    overlay.show(letters.keys, letters.typed, size, letters.controls);
    overlay.draw(canvas.context());
    EXPECT_EQ(firstDifference(*expected, canvas), "") << letters.name << ", first frame";
    overlay.draw(canvas.context());
    EXPECT_EQ(firstDifference(*expected, canvas), "") << letters.name << ", second frame";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLookScaleAndSize, BadgeImages,
                         ::testing::Combine(::testing::Values(Appearance::light, Appearance::dark,
                                                              Appearance::lightHighContrast,
                                                              Appearance::darkHighContrast),
                                            ::testing::Values(1.0, 2.0),
                                            ::testing::ValuesIn(LetterSize::allCases)));

// An overlay draws into the same pixels frame after frame: a badge that is gone leaves nothing.
TEST(BadgeImagesOverTime, ANewFrameClearsWhatTheLastOnePainted) {
  desktop::PangoFonts fonts;
  BadgesView view(fonts, {0, 0, 300, 200});
  view.setClearsLastFrame(true);
  desktop::ImageCanvas canvas({300, 200}, 2, fonts);
  view.show({"H", "N"}, "", LetterSize::medium, {{20, 100, 60, 40}, {200, 100, 60, 40}});
  view.draw(canvas.context());
  const Point secondBadge{230, 100};
  ASSERT_GT(canvas.pixelAt(secondBadge).alpha, 0.5);

  view.show({"H"}, "", LetterSize::medium, {{20, 100, 60, 40}});
  view.draw(canvas.context());
  EXPECT_EQ(canvas.pixelAt(secondBadge).alpha, 0);
  EXPECT_GT(canvas.pixelAt({50, 100}).alpha, 0.5);
}

// Images drawn for one appearance are not used for another.
TEST(BadgeImagesOverTime, AChangedAppearanceDrawsAnew) {
  desktop::PangoFonts fonts;
  BadgesView view(fonts, {0, 0, 120, 90});
  view.show({"H"}, "", LetterSize::medium, {{20, 40, 60, 40}});
  const Point inside{50, 40};
  auto colourIn = [&](Appearance appearance) {
    view.setAppearance(appearance);
    desktop::ImageCanvas canvas({120, 90}, 2, fonts);
    view.draw(canvas.context());
    return canvas.pixelAt({inside.x - 8, inside.y});
  };
  const Color light = colourIn(Appearance::light);
  const Color dark = colourIn(Appearance::dark);
  EXPECT_FALSE(light == dark);
  EXPECT_TRUE(colourIn(Appearance::light) == light);
}

}  // namespace
}  // namespace velmora
