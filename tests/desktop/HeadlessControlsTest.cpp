/*
 * Exercises headless controls: stack view layout, windows fitting and centring their content,
 * keyboard handling in a key window, text view undo, check and radio buttons, and label colour
 * rendered into an image canvas. The fixture makes a titled, closable window and casts it to
 * HeadlessWindow for typing, pressing keys and rendering. Frames are unflipped: y grows upwards,
 * so the first row of a vertical stack has the largest minY.
 */
#include <gtest/gtest.h>

#include <memory>

#include "desktop/HeadlessLabel.h"
#include "desktop/HeadlessTextView.h"
#include "desktop/HeadlessWindowSystem.h"
#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "support/HeadlessDesk.h"

namespace velmora {
namespace {

using test::box;

class HeadlessControls : public test::HeadlessDesk {
 protected:
  std::unique_ptr<Window> titledWindow() {
    WindowOptions options;
    options.contentRect = {0, 0, 100, 100};
    options.style = windowStyle::titled | windowStyle::closable;
    return system_.makeWindow(options);
  }
  desktop::HeadlessWindow& headless(Window& window) {
    // Throws std::bad_cast if the window was not made by the headless system.
    return dynamic_cast<desktop::HeadlessWindow&>(window);
  }
};

TEST_F(HeadlessControls, VerticalStackPlacesRowsFromTheTopWithSpacingInsetsAndCustomSpacing) {
  auto stack = system_.makeStackView(StackOrientation::vertical);
  stack->setAlignment(StackAlignment::leading);
  stack->setSpacing(6);
  stack->setEdgeInsets({20, 20, 20, 20});
  auto first = box(50, 10);
  auto second = box(80, 30);
  auto third = box(30, 5);
  stack->addArrangedSubview(first);
  stack->addArrangedSubview(second);
  stack->addArrangedSubview(third);
  // The custom 14 replaces the standard 6 only after second. That gives a fitting height of 20 +
  // 10 + 6 + 30 + 14 + 5 + 20 = 105. The width is the widest row, 80, plus 20 on each side, which
  // is 120.
  stack->setCustomSpacing(14, *second);

  EXPECT_EQ(stack->fittingSize(), (Size{120, 20 + 10 + 6 + 30 + 14 + 5 + 20}));
  stack->setFrame({0, 0, 120, 105});
  // Unflipped: the first row touches the top inset.
  EXPECT_EQ(first->frame(), (Rect{20, 75, 50, 10}));
  // Working down from the top inset: 105 - 20 - 10 = 75, then 75 - 6 - 30 = 39, then 39 - 14 - 5 =
  // 20, which is the bottom inset.
  EXPECT_EQ(second->frame(), (Rect{20, 39, 80, 30}));
  EXPECT_EQ(third->frame(), (Rect{20, 20, 30, 5}));
}

TEST_F(HeadlessControls, HiddenRowsTakeNoRoomAndNoSpacing) {
  auto stack = system_.makeStackView(StackOrientation::vertical);
  stack->setSpacing(6);
  auto first = box(50, 10);
  auto hidden = box(200, 30);
  auto last = box(30, 5);
  stack->addArrangedSubview(first);
  stack->addArrangedSubview(hidden);
  stack->addArrangedSubview(last);
  // The custom spacing belongs to the hidden row, so hiding it drops both its 30 and the 40 after
  // it. The height becomes 10 + 6 + 5 = 21, and the width falls from 200 to 50.
  stack->setCustomSpacing(40, *hidden);
  hidden->setHidden(true);
  EXPECT_EQ(stack->fittingSize(), (Size{50, 10 + 6 + 5}));
  hidden->setHidden(false);
  EXPECT_EQ(stack->fittingSize(), (Size{200, 10 + 6 + 30 + 40 + 5}));
}

TEST_F(HeadlessControls, FixedWidthsDecideTheStackWidthAndWrappedHeights) {
  auto stack = system_.makeStackView(StackOrientation::vertical);
  stack->setAlignment(StackAlignment::leading);
  stack->setEdgeInsets({10, 10, 10, 10});
  // The stack's own fixed width wins over its rows. The label wraps to 200 - 10 - 10 = 180, and
  // the 500-wide box is held to 120 by its own fixed width.
  stack->setFixedWidth(200);
  auto label = system_.makeWrappingLabel(
      "A long text that cannot stand on one line of a narrow window, so it wraps onto several.");
  stack->addArrangedSubview(label);
  auto fixed = box(500, 10);
  fixed->setFixedWidth(120);
  fixed->setFixedHeight(40);
  stack->addArrangedSubview(fixed);

  const Size fitting = stack->fittingSize();
  EXPECT_EQ(fitting.width, 200);
  stack->setFrame({0, 0, fitting.width, fitting.height});
  // The label is held to the stack's inner width and grows downwards in lines.
  EXPECT_EQ(label->frame().width(), 180);
  // A small tolerance below two line heights, so a label of exactly two lines still passes despite
  // rounding.
  EXPECT_GT(label->frame().height(), 2 * fonts_.lineHeight(label->font()) - 0.01);
  EXPECT_GT(dynamic_cast<desktop::HeadlessLabel&>(*label).lines().size(), 1u);
  EXPECT_EQ(fixed->frame().size, (Size{120, 40}));
  // The fixed box is the last row, so it rests on the 10-point bottom inset.
  EXPECT_EQ(fixed->frame().minY(), 10);
}

TEST_F(HeadlessControls, HorizontalStackGivesSpareWidthToTheViewThatStretches) {
  auto row = system_.makeStackView(StackOrientation::horizontal);
  auto left = box(100, 20);
  auto spacer = std::make_shared<View>();
  // The spacer fits to zero width, so the fitting width is the three boxes plus three standard
  // gaps. In a wider frame, all spare width goes to the spacer.
  spacer->setStretches(true);
  auto middle = box(60, 20);
  auto right = box(60, 24);
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{left, spacer, middle, right}) {
    row->addArrangedSubview(view);
  }
  EXPECT_EQ(row->fittingSize(), (Size{100 + 60 + 60 + 3 * StackView::standardSpacing, 24}));
  row->setFrame({0, 0, 440, 24});
  EXPECT_EQ(left->frame().minX(), 0);
  EXPECT_EQ(right->frame().maxX(), 440);
  // With the spacer taking the slack, right ends at 440, and middle ends one gap and right's 60
  // points before that.
  EXPECT_EQ(middle->frame().maxX(), 440 - 60 - StackView::standardSpacing);
  // Centred across the row.
  EXPECT_EQ(left->frame().minY(), 2);
}

TEST_F(HeadlessControls, WindowFitsItsContentKeepingItsTopAndCentresOnTheMainScreen) {
  desktop::SimulatedScreens screens({Screen{{0, 0, 1000, 800}, 1, {0, 0, 1000, 775}}});
  system_.setScreens(&screens);
  auto window = titledWindow();
  window->setFrame({10, 500, 100, 100}, false);
  auto stack = system_.makeStackView(StackOrientation::vertical);
  stack->setFixedWidth(300);
  auto row = box(50, 50);
  stack->addArrangedSubview(row);
  window->setContentView(stack);
  window->fitToContent();
  // The window's top was 500 + 100 = 600 and is kept while it takes the 300 by 50 content size, so
  // minY is 600 - 50 = 550.
  EXPECT_EQ(window->frame(), (Rect{10, 550, 300, 50}));
  window->center();
  EXPECT_EQ(window->frame().midX(), 500);
  // Centred on x at 1000 / 2 = 500. On y, two thirds of the 775 - 50 = 725 spare points lie below
  // the window, so minY is about 483.3.
  EXPECT_EQ(window->frame().minY(), (775 - 50) * 2.0 / 3);
}

TEST_F(HeadlessControls, KeyWindowFirstResponderTypingAndKeyEquivalents) {
  auto window = titledWindow();
  auto stack = system_.makeStackView(StackOrientation::vertical);
  auto field = system_.makeTextField();
  auto text = system_.makeScrollableTextView();
  auto ok = system_.makeButton(ButtonKind::push, "OK");
  auto cancel = system_.makeButton(ButtonKind::push, "Cancel");
  ok->setKeyEquivalent(KeyEquivalent::returnKey);
  cancel->setKeyEquivalent(KeyEquivalent::escape);
  int oks = 0;
  int cancels = 0;
  int fieldChanges = 0;
  ok->setAction([&] { ++oks; });
  cancel->setAction([&] { ++cancels; });
  field->setOnChange([&] { ++fieldChanges; });
  for (const std::shared_ptr<View>& view :
       std::initializer_list<std::shared_ptr<View>>{field, text.scroll, ok, cancel}) {
    stack->addArrangedSubview(view);
  }
  window->setContentView(stack);
  auto& keys = headless(*window);

  window->makeKeyAndOrderFront();
  EXPECT_TRUE(window->isKeyWindow());
  // A push button cannot take first responder status, so the call reports false.
  EXPECT_FALSE(window->makeFirstResponder(ok.get()));
  ASSERT_TRUE(window->makeFirstResponder(field.get()));
  EXPECT_TRUE(keys.type("a@b"));
  EXPECT_EQ(field->text(), "a@b");
  // The whole string goes in as one piece, so onChange fires once; setText below is programmatic
  // and fires nothing.
  EXPECT_EQ(fieldChanges, 1);  // one change per typed piece
  field->setText("quiet");
  EXPECT_EQ(fieldChanges, 1);

  // Return in a one-line field presses the default button.
  EXPECT_TRUE(keys.pressKey(KeyEquivalent::returnKey));
  EXPECT_EQ(oks, 1);
  // In a text view, Return is a line break.
  ASSERT_TRUE(window->makeFirstResponder(text.text.get()));
  keys.type("one");
  keys.pressKey(KeyEquivalent::returnKey);
  EXPECT_EQ(text.text->text(), "one\n");
  EXPECT_EQ(oks, 1);
  // Escape still reaches Cancel while the text view is first responder.
  EXPECT_TRUE(keys.pressKey(KeyEquivalent::escape));
  EXPECT_EQ(cancels, 1);

  // A disabled or hidden button is not pressed by its key.
  ok->setEnabled(false);
  window->makeFirstResponder(field.get());
  EXPECT_FALSE(keys.pressKey(KeyEquivalent::returnKey));
  cancel->setHidden(true);
  EXPECT_FALSE(keys.pressKey(KeyEquivalent::escape));
  // performClick on the hidden button runs no action either: the sum stays at one OK and one
  // Cancel.
  cancel->performClick();
  EXPECT_EQ(oks + cancels, 2);

  window->orderOut();
  EXPECT_FALSE(window->isKeyWindow());
}

TEST_F(HeadlessControls, TextViewUndoesTheUsersChangesAndDeletesWholeCharacters) {
  auto [scroll, text] = system_.makeScrollableTextView();
  text->setAllowsUndo(true);
  int changes = 0;
  text->setOnChange([&] { ++changes; });
  auto& input = dynamic_cast<desktop::HeadlessTextView&>(*text);
  input.insertText("Caf");
  input.insertText("e\u0301");  // e with a combining accent
  input.insertText("\U0001F44D");
  // The thumbs-up is removed as one character even though it takes four bytes in UTF-8. The next
  // delete removes the e and its combining accent together.
  input.deleteBackward();
  EXPECT_EQ(text->text(), "Cafe\u0301");
  input.deleteBackward();
  EXPECT_EQ(text->text(), "Caf");
  EXPECT_TRUE(text->undo());
  EXPECT_EQ(text->text(), "Cafe\u0301");
  // Three insertions, two deletions and one undo make six changes.
  EXPECT_EQ(changes, 6);
  text->setAllowsUndo(false);
  EXPECT_FALSE(text->undo());
}

TEST_F(HeadlessControls, CheckBoxesFlipAndRadioButtonsChooseOneBeforeTheActionRuns) {
  auto group = system_.makeStackView(StackOrientation::vertical);
  auto check = system_.makeButton(ButtonKind::checkbox, "Include");
  auto first = system_.makeButton(ButtonKind::radio, "One");
  auto second = system_.makeButton(ButtonKind::radio, "Two");
  group->addArrangedSubview(first);
  group->addArrangedSubview(second);
  std::vector<bool> seen;
  // The action reads isOn, so the state flips before the action runs: true after the first click,
  // false after the second.
  check->setAction([&] { seen.push_back(check->isOn()); });
  check->performClick();
  check->performClick();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // Two radios with no action in one stack still act as one group.
  first->performClick();
  second->performClick();
  EXPECT_FALSE(first->isOn());
  EXPECT_TRUE(second->isOn());
}

TEST_F(HeadlessControls, LabelColoursFollowTheAppearance) {
  auto window = titledWindow();
  window->setFrame({0, 0, 60, 20}, false);
  // Full-block characters, so the sampled pixel falls on ink.
  auto label = system_.makeLabel("\u2588\u2588\u2588");
  label->setTextColor(SystemColor::systemRed);
  window->setContentView(label);
  auto redAt = [&](Appearance appearance) {
    // Appearance is set before each fresh canvas is drawn, so the colour is resolved at draw time.
    display_.setAppearance(appearance);
    desktop::ImageCanvas canvas({60, 20}, 1, fonts_);
    headless(*window).render(canvas.context());
    return canvas.pixelAt({4, 10});
  };
  const Color light = redAt(Appearance::light);
  const Color dark = redAt(Appearance::dark);
  EXPECT_GT(light.red, 0.9);
  EXPECT_LT(light.green, 0.4);
  EXPECT_NE(light, dark);
}

}  // namespace
}  // namespace velmora
