/*
 * Renders a status item, with its icon and a two-item menu, into an image canvas at a given scale.
 * The tests then measure darkness row by row to find the bar, its glyph and the menu rows hanging
 * below it.
 */
#include "desktop/MenuBarSnapshot.h"

#include <gtest/gtest.h>

#include "desktop/PangoFonts.h"
#include "shell/MenuBarIcon.h"

namespace velmora::desktop {
namespace {

// The darkest pixel of a row of points, as the sum of its colour components weighted by alpha:
// 0 where nothing is drawn.
double inkInRow(const ImageCanvas& canvas, double pointY) {
  double ink = 0;
  // Points become pixel rows through the canvas scale: point 12 at scale 2 is row 24.
  const int row = static_cast<int>(pointY * canvas.scale());
  for (int column = 0; column < canvas.pixelWidth(); ++column) {
    const Color pixel = canvas.pixel(column, row);
    // Opaque black scores 3 and white or transparent scores 0; the row keeps its darkest pixel.
    ink = std::max(ink, pixel.alpha * (3 - pixel.red - pixel.green - pixel.blue));
  }
  return ink;
}

MenuItem itemTitled(std::string title, bool enabled) {
  MenuItem item;
  item.title = std::move(title);
  if (enabled) {
    // Only an enabled item gets a perform action; the other has none and is expected to draw
    // greyed.
    item.perform = [] {};
  }
  return item;
}

class MenuBarSnapshot : public ::testing::Test {
 protected:
  MenuBarSnapshot() {
    item_ = bar_.makeStatusItem(-1);
    item_->button()->setImage(menuBarIcon());
    auto menu = std::make_shared<Menu>();
    menu->addItem(itemTitled("Letters on the ribbon", true));
    menu->addItem(itemTitled("It cannot be chosen", false));
    item_->setMenu(menu);
  }

  PangoFonts fonts_;
  HeadlessStatusBar bar_;
  std::unique_ptr<StatusItem> item_;
  // The bar's first item is the one made in the constructor.
  HeadlessStatusItem& headless() { return *bar_.items().front(); }
};

TEST_F(MenuBarSnapshot, AClosedItemIsTheBarAloneWithItsGlyph) {
  const auto canvas = snapshotMenuBar(headless(), fonts_, 2);
  // The bar is 24 points tall, which is 48 pixels at scale 2.
  EXPECT_EQ(canvas->pixelHeight(), 48);
  EXPECT_GT(inkInRow(*canvas, 12), 1.5) << "the glyph is drawn in the middle of the bar";
}

TEST_F(MenuBarSnapshot, AnOpenMenuHangsBelowWithGreyedItemsLighter) {
  ASSERT_TRUE(headless().openMenu());
  const auto canvas = snapshotMenuBar(headless(), fonts_, 2);
  // The canvas must reach past the bar and two 22-point rows, which is 48 + 88 pixels.
  ASSERT_GT(canvas->pixelHeight(), 48 + 2 * 2 * 22);
  // The rows lie below the bar (24), the gap (3) and the menu's padding (5), 22 points each.
  const double enabled = inkInRow(*canvas, 24 + 3 + 5 + 11);
  // The centre of the second row is at 24 + 3 + 5 + 22 + 11 = 65 points.
  const double greyed = inkInRow(*canvas, 24 + 3 + 5 + 22 + 11);
  EXPECT_GT(enabled, 1.5);
  EXPECT_GT(greyed, 0.3);
  EXPECT_LT(greyed, enabled / 2);
}

TEST_F(MenuBarSnapshot, ALongerTitleWidensTheMenu) {
  ASSERT_TRUE(headless().openMenu());
  const int narrow = snapshotMenuBar(headless(), fonts_, 1)->pixelWidth();
  auto menu = std::make_shared<Menu>(*headless().menu());
  menu->addItem(itemTitled("A title much longer than any other title in this menu", true));
  headless().setMenu(menu);
  // The menu is closed and opened again so the snapshot lays out the new copy with its longer
  // item.
  headless().closeMenu();
  ASSERT_TRUE(headless().openMenu());
  EXPECT_GT(snapshotMenuBar(headless(), fonts_, 1)->pixelWidth(), narrow + 100);
}

}  // namespace
}  // namespace velmora::desktop
