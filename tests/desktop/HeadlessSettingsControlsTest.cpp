/*
 * Tests settings-style controls in the headless system: grid layout and baseline alignment, a
 * pop-up button, a tab view controller that builds its panes lazily, symbol images, image views,
 * separators and borderless buttons. CountingPane counts loadView calls so the tab test can see
 * when each pane's view is built. Headless subclasses, reached by dynamic_cast, supply user-like
 * operations such as choose and clickItem. The pop-up test contrasts these with programmatic
 * selection.
 */
#include <gtest/gtest.h>

#include <memory>

#include "desktop/Baselines.h"
#include "desktop/HeadlessPopUpButton.h"
#include "desktop/HeadlessTabViewController.h"
#include "desktop/HeadlessWindowSystem.h"
#include "desktop/ImageCanvas.h"
#include "desktop/ImageDrawing.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "support/HeadlessDesk.h"
#include "support/Printing.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using test::box;

// A pane that counts how often its view was built.
class CountingPane final : public ViewController {
 public:
  // The pane's view will be a box of this size. While the pane is selected, the tab view takes it
  // as its fitting size.
  explicit CountingPane(Size size) : size_(size) {}
  int loads = 0;

 protected:
  // Each call builds a new box and counts it; the tab test expects one call per pane however often
  // the pane is reselected.
  std::shared_ptr<View> loadView() override {
    ++loads;
    return box(size_.width, size_.height);
  }

 private:
  Size size_;
};

using HeadlessSettingsControls = test::HeadlessDesk;

TEST_F(HeadlessSettingsControls, GridColumnsTakeTheirWidestViewAndRowsTheirSpacingAndPadding) {
  auto grid = system_.makeGridView();
  grid->setRowSpacing(10);
  grid->setColumnPlacement(0, GridCellPlacement::trailing);
  auto shortLabel = box(30, 10);
  auto longLabel = box(70, 10);
  auto first = box(100, 20);
  auto note = box(150, 30);
  auto hidden = box(500, 500);
  auto last = box(40, 12);
  grid->addRow({shortLabel, first});
  grid->addRow({nullptr, note});
  grid->addRow({longLabel, last});
  grid->addRow({hidden, nullptr});
  hidden->setHidden(true);
  // Padding is set per row index: -6 pulls row 1 up toward row 0, and 8 pushes row 2 down from row
  // 1.
  grid->setBottomPadding(0, -6);
  grid->setBottomPadding(1, 8);

  // Columns 70 and 150 with 6 between; rows 20, 30, 12 and the hidden row's nothing, each after
  // the first 10 apart plus the padding above: 20 - 6 + 10 + 30 + 8 + 10 + 12 + 10. Views stand
  // at the top of their row.
  EXPECT_EQ(grid->fittingSize(), (Size{226, 94}));
  grid->setFrame({0, 0, 226, 94});
  // Column 0 is trailing, so the 30-wide label ends at the 70-wide column's edge, at x 40. The top
  // row's y is 94 - 10 = 84. Column 1 starts at 70 + 6 = 76, with first at 94 - 20 = 74.
  EXPECT_EQ(shortLabel->frame(), (Rect{40, 84, 30, 10}));
  EXPECT_EQ(first->frame(), (Rect{76, 74, 100, 20}));
  // Row 1's top is 74 - 10 + 6 = 70, so note sits at 40. Row 2's top is 40 - 10 - 8 = 22, which
  // puts longLabel at 12 and last at 10.
  EXPECT_EQ(note->frame(), (Rect{76, 40, 150, 30}));
  EXPECT_EQ(longLabel->frame(), (Rect{0, 12, 70, 10}));
  EXPECT_EQ(last->frame(), (Rect{76, 10, 40, 12}));
  // cell takes the row, then the column; an empty slot and a row past the end both give nullptr.
  EXPECT_EQ(grid->cell(1, 0), nullptr);
  EXPECT_EQ(grid->cell(1, 1), note.get());
  EXPECT_EQ(grid->cell(9, 0), nullptr);
}

TEST_F(HeadlessSettingsControls, GridRowsOnTheFirstBaselineLineUpTheirTexts) {
  auto grid = system_.makeGridView();
  grid->setRowAlignment(GridRowAlignment::firstBaseline);
  auto label = system_.makeLabel("Startup:");
  auto check = system_.makeButton(ButtonKind::checkbox, "Start Velmora at login");
  auto popUp = system_.makePopUpButton();
  popUp->addItems({"Small"});
  auto small = system_.makeLabel("Letter size:");
  grid->addRow({label, check});
  grid->addRow({small, popUp});
  grid->setFrame({0, 0, grid->fittingSize().width, grid->fittingSize().height});
  const auto baseline = [this](const View& view) {
    return view.frame().maxY() - desktop::firstBaselineFromTop(view, fonts_);
  };
  EXPECT_NEAR(baseline(*label), baseline(*check), 1e-9);
  EXPECT_NEAR(baseline(*small), baseline(*popUp), 1e-9);
  // The pop-up is taller than a label: the label moves down to its text.
  EXPECT_GT(popUp->frame().maxY(), small->frame().maxY());
  EXPECT_GT(desktop::firstBaselineFromTop(*popUp, fonts_), 0);
}

TEST_F(HeadlessSettingsControls, PopUpChoosesByTitleAndRunsItsActionOnlyForTheUser) {
  auto popUp = system_.makePopUpButton();
  EXPECT_FALSE(popUp->indexOfSelectedItem());
  int runs = 0;
  popUp->setAction([&runs] { ++runs; });
  popUp->addItems({"Small", "Medium", "Large"});
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0u);
  popUp->selectItem(2);
  // An index past the end is ignored, so item 2 stays selected, and neither selectItem call runs
  // the action.
  popUp->selectItem(7);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 2u);
  EXPECT_EQ(runs, 0);
  auto& headless = dynamic_cast<desktop::HeadlessPopUpButton&>(*popUp);
  // choose selects by title as the user would, so it runs the action. An unknown title or a hidden
  // pop-up is refused and runs nothing.
  EXPECT_TRUE(headless.choose("Medium"));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(headless.choose("Huge"));
  popUp->setHidden(true);
  EXPECT_FALSE(headless.choose("Small"));
  EXPECT_EQ(runs, 1);
  // The fitting width exceeds the longest title alone, leaving room beyond the text.
  EXPECT_GT(popUp->fittingSize().width, fonts_.textWidth("Medium", Font{}));
}

TEST_F(HeadlessSettingsControls, TabsBuildEachPaneOnceWhenFirstShownAndTitleTheWindow) {
  auto first = std::make_shared<CountingPane>(Size{200, 100});
  auto second = std::make_shared<CountingPane>(Size{300, 50});
  auto tabs = system_.makeTabViewController();
  std::vector<std::size_t> selected;
  tabs->setOnDidSelect([&selected](std::size_t index) { selected.push_back(index); });
  tabs->addTabViewItem({first, "One", system_.systemSymbolImage("gearshape")});
  tabs->addTabViewItem({second, "Two", nullptr});
  EXPECT_EQ(tabs->selectedTabViewItemIndex(), 0u);
  EXPECT_FALSE(tabs->isViewLoaded());
  EXPECT_EQ(first->loads, 0);

  WindowOptions options;
  options.style = windowStyle::titled;
  auto window = system_.makeWindow(options);
  // Asking for the controller's view loads it, and with it only the selected pane.
  window->setContentView(tabs->view());
  EXPECT_TRUE(tabs->isViewLoaded());
  EXPECT_EQ(first->loads, 1);
  EXPECT_EQ(second->loads, 0);
  EXPECT_EQ(tabs->view()->fittingSize(), (Size{200, 100}));

  auto& headless = dynamic_cast<desktop::HeadlessTabViewController&>(*tabs);
  // Clicking a tab builds its pane on first show and titles the window with the tab's label.
  EXPECT_TRUE(headless.clickItem("Two"));
  EXPECT_EQ(second->loads, 1);
  EXPECT_EQ(window->title(), "Two");
  EXPECT_EQ(tabs->view()->fittingSize(), (Size{300, 50}));
  EXPECT_TRUE(headless.clickItem("One"));
  EXPECT_TRUE(headless.clickItem("Two"));
  EXPECT_EQ(first->loads, 1);
  EXPECT_EQ(second->loads, 1);
  EXPECT_FALSE(headless.clickItem("Three"));
  // An index past the end is ignored and sends no selection, so the callback saw only the three
  // clicks.
  tabs->setSelectedTabViewItemIndex(5);
  EXPECT_EQ(selected, (std::vector<std::size_t>{1, 0, 1}));
  EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1u);

  // The toolbar stands between the title bar and the content.
  auto& headlessWindow = dynamic_cast<desktop::HeadlessWindow&>(*window);
  EXPECT_EQ(desktop::HeadlessWindowSystem::titleAreaHeight(headlessWindow),
            desktop::HeadlessWindowSystem::titleBarHeight +
                desktop::HeadlessTabViewController::toolbarHeight);
  window->setFrame({0, 0, 300, 50}, false);
  testing::TemporaryFolder folder;
  EXPECT_TRUE(system_.saveWindowPng(headlessWindow, folder.path() / "tabs.png"));
}

TEST_F(HeadlessSettingsControls, SymbolsAreTemplatesDrawnInTheirSquareAndUnknownNamesHaveNone) {
  EXPECT_EQ(system_.systemSymbolImage("no.such.symbol"), nullptr);
  for (const char* name : {"gearshape", "info.circle"}) {
    SCOPED_TRACE(name);
    const SharedImage image = system_.systemSymbolImage(name);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isTemplate);
    const auto canvas = desktop::renderImage(*image, 2, fonts_);
    // The middle of a gear is its hole; of the info circle, the stem of its "i".
    const Color middle = canvas->pixelAt({10, 9});
    const Color corner = canvas->pixelAt({0.5, 0.5});
    EXPECT_EQ(corner.alpha, 0);
    // Only the info circle has ink at the centre point; both symbols keep a clear corner and an
    // opaque point on the outline.
    EXPECT_EQ(middle.alpha, std::string(name) == "gearshape" ? 0 : 1);
    const Color ring = canvas->pixelAt({10, 18.5});
    EXPECT_EQ(ring.alpha, 1);
  }
}

TEST_F(HeadlessSettingsControls, ImageViewsScaleTheirImageAndSeparatorsDrawALine) {
  auto image = std::make_shared<Image>();
  image->size = {10, 10};
  // The draw callback fills whatever rect it is given, so where the red lands shows how the view
  // scaled the image.
  image->draw = [](GraphicsContext& context, const Rect& rect) {
    context.fill(Path::rect(rect), Color{1, 0, 0, 1});
    return true;
  };
  auto view = system_.makeImageView(image);
  EXPECT_EQ(view->fittingSize(), (Size{10, 10}));
  view->setFrame({0, 0, 40, 20});
  desktop::ImageCanvas canvas{{40, 20}, 1, fonts_};
  view->draw(canvas.context());
  // Scaled to 20 x 20, centred across the width.
  EXPECT_EQ(canvas.pixelAt({20, 10}).red, 1);
  EXPECT_EQ(canvas.pixelAt({5, 10}).alpha, 0);
  EXPECT_EQ(canvas.pixelAt({35, 10}).alpha, 0);

  auto separator = system_.makeSeparator();
  separator->setFixedWidth(340);
  // The fixed width sets the width, and the separator keeps a one-point height.
  EXPECT_EQ(separator->constrainedFittingSize(), (Size{340, 1}));
}

TEST_F(HeadlessSettingsControls, BorderlessButtonsAreAsWideAsTheirTitleInTheirTint) {
  auto link = system_.makeButton(ButtonKind::push, "velmora.example");
  link->setBezelStyle(BezelStyle::borderless);
  link->setContentTint(SystemColor::link);
  const double title = fonts_.textWidth("velmora.example", Font{});
  // The borderless button is exactly its title's width in the default font, with no bezel padding.
  EXPECT_NEAR(link->fittingSize().width, title, 1e-9);
  EXPECT_LT(link->fittingSize().height, 22);
  link->setFrame({0, 0, link->fittingSize().width, link->fittingSize().height});
  desktop::ImageCanvas canvas{link->fittingSize(), 2, fonts_};
  link->draw(canvas.context());
  // No bezel: the corners stay clear.
  EXPECT_EQ(canvas.pixel(0, 0).alpha, 0);
  EXPECT_EQ(link->contentTint(), SystemColor::link);
}

}  // namespace
}  // namespace velmora
