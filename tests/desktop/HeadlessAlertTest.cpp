/*
 * Drives alerts and radio buttons through the headless window system on one simulated screen. The
 * fixture builds a two-button alert, runs it modally and keeps the response its callback delivers
 * in an optional. It reaches the alert's window by casting to the headless types. The tests check
 * where a running alert puts its accessory view and buttons. They also check that every way of
 * ending an alert answers only after the main loop runs its posted work, and only once, and that a
 * disabled default button ignores Return.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/ViewSearch.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "support/HeadlessDesk.h"

namespace velmora {
namespace {

class HeadlessAlerts : public test::HeadlessDesk {
 protected:
  // screens_ is built before this body runs, so every alert these tests make is placed against
  // that one screen.
  HeadlessAlerts() { system_.setScreens(&screens_); }

  // An alert with two buttons, run at once; its response lands in `response_`.
  std::unique_ptr<Alert> runTwoButtonAlert(std::shared_ptr<View> accessory = nullptr) {
    auto alert = system_.makeAlert();
    alert->setMessageText("Message");
    alert->setInformativeText("Informative");
    alert->addButton("Go");
    // Only Stop is given a key here. Go still answers Return, as the layout test checks.
    alert->addButton("Stop")->setKeyEquivalent(KeyEquivalent::escape);
    if (accessory) {
      alert->setAccessoryView(std::move(accessory));
    }
    // The alert is returned while still running, so the caller must keep it alive while it presses
    // buttons or keys in its window.
    alert->runModal([this](ModalResponse response) { response_ = response; });
    return alert;
  }
  desktop::HeadlessWindow& windowOf(Alert& alert) {
    // The reference cast throws std::bad_cast for an alert that is not a HeadlessAlert, and the
    // window pointer is dereferenced without a check.
    return *dynamic_cast<desktop::HeadlessAlert&>(alert).window();
  }

  // One screen: a full frame of 1440 by 900 at the origin, and a second rectangle 25 points less
  // in height.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  // Stays empty until an alert's callback runs; tests reset it before each alert so a stale answer
  // cannot pass.
  std::optional<ModalResponse> response_;
};

TEST_F(HeadlessAlerts, RadioButtonsFormOneGroupPerSharedActionAndSuperview) {
  auto column = system_.makeStackView(StackOrientation::vertical);
  auto other = system_.makeStackView(StackOrientation::vertical);
  std::vector<std::shared_ptr<Button>> sizes;
  for (const char* title : {"Small", "Large"}) {
    sizes.push_back(system_.makeButton(ButtonKind::radio, title));
    sizes.back()->setAction("size", [] {});
    column->addArrangedSubview(sizes.back());
  }
  auto colour = system_.makeButton(ButtonKind::radio, "Red");
  colour->setAction("colour", [] {});
  column->addArrangedSubview(colour);
  auto elsewhere = system_.makeButton(ButtonKind::radio, "Small elsewhere");
  elsewhere->setAction("size", [] {});
  other->addArrangedSubview(elsewhere);

  // The two radios outside the size group are clicked first. Had they shared a group with the
  // sizes, the later clicks would turn them off.
  colour->performClick();
  elsewhere->performClick();
  sizes[0]->performClick();
  sizes[1]->performClick();
  EXPECT_FALSE(sizes[0]->isOn());
  EXPECT_TRUE(sizes[1]->isOn());
  EXPECT_TRUE(colour->isOn()) << "another action is another group";
  EXPECT_TRUE(elsewhere->isOn()) << "another superview is another group";
}

TEST_F(HeadlessAlerts, ARunningAlertShowsItsAccessoryViewAtItsFrameSizeAndTakesTheKeyboard) {
  auto accessory = system_.makeStackView(StackOrientation::vertical);
  accessory->addArrangedSubview(system_.makeButton(ButtonKind::radio, "One"));
  accessory->setFrame({0, 0, 300, 90});
  auto alert = runTwoButtonAlert(accessory);
  auto& window = windowOf(*alert);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isKeyWindow());
  EXPECT_EQ(system_.runningAlert(), alert.get());
  EXPECT_GT(window.options().level, windowLevel::floating);
  EXPECT_EQ(accessory->frame().width(), 300);
  EXPECT_EQ(accessory->frame().height(), 90);
  EXPECT_EQ(accessory->window(), &window);
  // The window must fit the 300-point accessory plus 20 points on each side, 340 in all.
  EXPECT_GE(window.frame().width(), 300 + 2 * 20);
  // The default button stands at the right, after the other.
  Button* go = desktop::findButton(*window.contentView(), "Go");
  Button* stop = desktop::findButton(*window.contentView(), "Stop");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(stop, nullptr);
  // Go's left edge lies beyond Stop's right edge, and Go answers Return although only Stop was
  // given a key.
  EXPECT_GT(go->frame().minX(), stop->frame().maxX());
  EXPECT_EQ(go->keyEquivalent(), KeyEquivalent::returnKey);
}

TEST_F(HeadlessAlerts, EachButtonOrAnAbortEndsTheAlertWithItsResponseOnTheMainThread) {
  struct Case {
    const char* how;
    std::function<void(desktop::HeadlessWindow&)> press;
    ModalResponse response;
  };
  const std::vector<Case> cases{
      {"click Go", [](auto& w) { desktop::findButton(*w.contentView(), "Go")->performClick(); },
       alertFirstButtonReturn},
      {"Return", [](auto& w) { w.pressKey(KeyEquivalent::returnKey); }, alertFirstButtonReturn},
      {"click Stop", [](auto& w) { desktop::findButton(*w.contentView(), "Stop")->performClick(); },
       alertFirstButtonReturn + 1},
      {"Escape", [](auto& w) { w.pressKey(KeyEquivalent::escape); }, alertFirstButtonReturn + 1},
      // The application closes it itself, none of its buttons pressed.
      {"abortModal", [this](auto&) { system_.abortModal(); }, modalAbortResponse},
  };
  for (const Case& c : cases) {
    response_.reset();
    auto alert = runTwoButtonAlert();
    auto& window = windowOf(*alert);
    c.press(window);
    // The press only posts the answer; the callback runs inside loop_.runPosted().
    EXPECT_FALSE(response_.has_value()) << c.how << ": the answer comes through the main loop";
    loop_.runPosted();
    EXPECT_EQ(response_, c.response) << c.how;
    EXPECT_FALSE(window.isVisible()) << c.how;
    EXPECT_EQ(system_.runningAlert(), nullptr) << c.how;
    // A second press of a closed alert answers nothing more.
    response_.reset();
    // The window is now hidden and no alert is running, so the same press must post nothing.
    c.press(window);
    loop_.runPosted();
    EXPECT_FALSE(response_.has_value()) << c.how;
  }
}

TEST_F(HeadlessAlerts, ADisabledDefaultButtonIgnoresReturnAndARetitledOneMakesRoomForItsTitle) {
  auto alert = system_.makeAlert();
  auto first = alert->addButton("Go");
  alert->addButton("Stop");
  first->setEnabled(false);
  alert->runModal([this](ModalResponse response) { response_ = response; });
  auto& window = windowOf(*alert);
  window.pressKey(KeyEquivalent::returnKey);
  loop_.runPosted();
  EXPECT_FALSE(response_.has_value());
  // The right edge is taken before the retitle: the button must widen leftwards to its new fitting
  // width and keep that edge.
  const double rightEdge = first->frame().maxX();
  first->setTitle("Go somewhere else");
  EXPECT_GE(first->frame().width(), first->fittingSize().width);
  EXPECT_EQ(first->frame().maxX(), rightEdge);
}

}  // namespace
}  // namespace velmora
