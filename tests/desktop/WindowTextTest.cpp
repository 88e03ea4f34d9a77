/*
 * Tests desktop::describe, which renders a window and its controls as indented text, one line per
 * shown control. A titled window holds a vertical stack of labels, text fields, a scrolling text
 * view, a checkbox and a horizontal row of buttons. The expected text shows how each kind of
 * control is drawn and which controls are left out.
 */
#include "desktop/WindowText.h"

#include <gtest/gtest.h>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "support/FakeTimers.h"

namespace velmora {
namespace {

TEST(WindowText, ShowsTheShownControlsInOrderWithRowsOnOneLine) {
  test::FakeTimers loop;
  desktop::SimulatedDisplaySettings display;
  desktop::PangoFonts fonts;
  // The fake timer loop is passed for both of the first two parameters.
  desktop::HeadlessWindowSystem system{loop, loop, display, fonts};
  WindowOptions options;
  options.style = windowStyle::titled;
  std::unique_ptr<Window> window = system.makeWindow(options);
  window->setTitle("Form");

  auto field = system.makeTextField();
  field->setPlaceholder("name@example.com");
  auto filled = system.makeTextField();
  filled->setText("a b");
  filled->setTextColor(SystemColor::systemRed);
  auto [scroll, text] = system.makeScrollableTextView();
  text->setText("one\ntwo");
  auto hidden = system.makeLabel("never shown");
  // Hidden views are left out of the description.
  hidden->setHidden(true);
  auto check = system.makeButton(ButtonKind::checkbox, "Include");
  check->setOn(true);
  auto row = system.makeStackView(StackOrientation::horizontal);
  row->addArrangedSubview(system.makeButton(ButtonKind::push, "Cancel"));
  auto send = system.makeButton(ButtonKind::push, "Send");
  send->setEnabled(false);
  row->addArrangedSubview(send);
  auto column = system.makeStackView(StackOrientation::vertical);
  // Neither the hidden label nor the empty label adds a line; the expected text has no gap for
  // either.
  for (const std::shared_ptr<View>& view :
       std::vector<std::shared_ptr<View>>{system.makeLabel("Your message"), scroll, field, filled,
                                          hidden, check, system.makeLabel(""), row}) {
    column->addArrangedSubview(view);
  }
  window->setContentView(column);
  // Making the text view the first responder puts the caret "|" at the end of its text.
  window->makeFirstResponder(text.get());

  // Each nesting level adds two spaces to the given prefix. Placeholders show in parentheses, text
  // in brackets followed by a colour or disabled note, a newline in text as ↵, a set checkbox as
  // [x], and a horizontal row on one line with two spaces between its buttons.
  EXPECT_EQ(desktop::describe(*window, "  "),
            "  window \"Form\"\n"
            "    Your message\n"
            "    [one\u21b5two|]\n"
            "    (name@example.com)\n"
            "    [a b] (red)\n"
            "    [x] Include\n"
            "    [Cancel]  [Send] (disabled)\n");
}

}  // namespace
}  // namespace velmora
