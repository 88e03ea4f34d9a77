// Borderless buttons: only their title, in the tint they are given, as a link in running text.
#include <gtest/gtest.h>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "desktop/SystemColors.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "support/HeadlessDesk.h"

namespace velmora {
namespace {

using HeadlessLinkButton = test::HeadlessDesk;

TEST_F(HeadlessLinkButton, FitsItsTitleWithoutABezel) {
  auto bezelled = system_.makeButton(ButtonKind::push, "See All the Sequences");
  auto link = system_.makeButton(ButtonKind::push, "See All the Sequences");
  link->setBezelStyle(BezelStyle::borderless);
  const Font font{13, FontWeight::regular};
  EXPECT_DOUBLE_EQ(link->fittingSize().width, fonts_.textWidth("See All the Sequences", font));
  EXPECT_DOUBLE_EQ(link->fittingSize().height, fonts_.lineHeight(font));
  EXPECT_LT(link->fittingSize().width, bezelled->fittingSize().width);
}

// The title is drawn in the tint, and greyed while disabled; nothing else is drawn.
TEST_F(HeadlessLinkButton, DrawsTheTitleInItsTint) {
  auto link = system_.makeButton(ButtonKind::push, "\u2588\u2588\u2588");
  link->setBezelStyle(BezelStyle::borderless);
  link->setContentTint(SystemColor::link);
  // Given more room than the title needs: the rest stays clear.
  const Size room{link->fittingSize().width + 20, link->fittingSize().height};
  link->setFrame({0, 0, room.width, room.height});
  auto drawn = [&] {
    desktop::ImageCanvas canvas(room, 1, fonts_);
    link->display(canvas.context());
    return std::pair{canvas.pixelAt({4, room.height / 2}),
                     canvas.pixelAt({room.width - 2, room.height / 2})};
  };
  const auto [title, corner] = drawn();
  const Color blue = desktop::systemColor(SystemColor::link, Appearance::light);
  EXPECT_NEAR(title.red, blue.red, 0.02);
  EXPECT_NEAR(title.green, blue.green, 0.02);
  EXPECT_NEAR(title.blue, blue.blue, 0.02);
  EXPECT_EQ(corner.alpha, 0) << "no bezel around the title";
  link->setEnabled(false);
  EXPECT_NE(drawn().first, title);
}

}  // namespace
}  // namespace velmora
