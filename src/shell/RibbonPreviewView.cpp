/*
 * Paints a fixed mock ribbon under a BadgesView that covers the whole view. The constructor copies
 * each control's rectangle and keys from kControls into controls_ and keys_ in the same order, so
 * show() hands the badges one key string per rectangle, along with the typed letter and the size.
 * draw() paints only what lies beneath the badges.
 */
#include "shell/RibbonPreviewView.h"

#include <array>
#include <string_view>

#include "platform/Path.h"

namespace velmora {

namespace {

// One control of the preview: its rectangle (x, y, width, height), its caption and the keys of its
// badge.
struct PreviewControl {
  Rect rect;
  std::string_view caption;
  std::string_view keys;
};

const std::array<PreviewControl, 4> kControls{{
    {{8, 12, 58, 30}, "Paste", "H"},
    {{70, 12, 58, 30}, "Font", "O"},
    {{132, 12, 58, 30}, "Align", "I"},
    {{194, 12, 78, 30}, "Styles", "HO"},
}};

struct PreviewTab {
  std::string_view title;
  double x;
};

// The first tab is the one shown as chosen.
const std::array<PreviewTab, 3> kTabs{{{"Home", 10}, {"Insert", 55}, {"Formulas", 100}}};

constexpr double kTabTitleY = 57;
constexpr double kCaptionY = 29;
constexpr double kTabLineY = 50;
// What the user has typed in the preview: the first badge's letter, so that the badges show how
// the typed and the ruled-out letters look.
constexpr std::string_view kTyped = "H";

}  // namespace

RibbonPreviewView::RibbonPreviewView(const WindowSystem& windows, const Rect& frame)
    : View(frame), windows_(windows), badges_(std::make_shared<BadgesView>(windows.fonts())) {
  for (const PreviewControl& control : kControls) {
    controls_.push_back(control.rect);
    keys_.emplace_back(control.keys);
  }
  addSubview(badges_);
  layOut();
}

void RibbonPreviewView::show(LetterSize size) {
  badges_->show(keys_, kTyped, size, controls_);
  setNeedsDisplay();
}

void RibbonPreviewView::layOut() {
  badges_->setFrame(bounds());
}

void RibbonPreviewView::draw(GraphicsContext& context) {
  const Appearance appearance = effectiveAppearance();
  const auto color = [&](SystemColor purpose) { return windows_.color(purpose, appearance); };
  const Fonts& fonts = windows_.fonts();

  // Inset by half a point so that the one-point stroke lies wholly inside the bounds.
  const Path outline = Path::roundedRect(bounds().insetBy(0.5, 0.5), 6, 6);
  context.fill(outline, color(SystemColor::controlBackground));
  context.stroke(outline, color(SystemColor::separator), 1);

  for (const PreviewTab& tab : kTabs) {
    // The chosen tab is found by address, so only the first element of kTabs counts, whatever its
    // title.
    const bool chosen = &tab == &kTabs.front();
    const Font font{10, chosen ? FontWeight::semibold : FontWeight::regular};
    const Color text = color(chosen ? SystemColor::label : SystemColor::secondaryLabel);
    context.drawText({std::string(tab.title), font, text, {}}, {tab.x, kTabTitleY});
  }

  context.fill(Path::rect({1, kTabLineY, bounds().width() - 2, 1}), color(SystemColor::separator));

  const Font captionFont{9, FontWeight::regular};
  for (const PreviewControl& control : kControls) {
    const Path shape = Path::roundedRect(control.rect, 3, 3);
    context.fill(shape, color(SystemColor::quaternaryLabel).withAlpha(0.12));
    context.stroke(shape, color(SystemColor::separator), 0.5);
    // Each caption is centred on its control. For Paste, midX is 8 + 58 / 2 = 37, so the text
    // starts at 37 minus half its measured width.
    const double width = fonts.textWidth(control.caption, captionFont);
    context.drawText(
        {std::string(control.caption), captionFont, color(SystemColor::secondaryLabel), {}},
        {control.rect.midX() - width / 2, kCaptionY});
  }
}

}  // namespace velmora
