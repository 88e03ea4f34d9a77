/*
 * Tests the alert that is shown when the user quits: a message, two buttons, six radio answers and
 * an optional comment field, stacked as the accessory view. A QuitQuestion can be built directly
 * to inspect its controls, or started through QuitQuestion::ask, whose result is run with spawn
 * and gives an optional Answer once the alert ends. When the did-not-work flag is set, the first
 * answer is preselected and the first button reads Get Help. The answer joins the choice and the
 * trimmed comment with a blank line and is capped at 4000 characters. Quit or Escape gives
 * nullopt.
 */
#include "shell/QuitQuestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/ViewSearch.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "engine/UnicodeText.h"
#include "support/FakeTimers.h"

namespace velmora {
namespace {

class QuitQuestionTest : public ::testing::Test {
 protected:
  // The constructor body runs after all members exist, and links the window system to the
  // simulated screen that the alert is shown on.
  QuitQuestionTest() { windows_.setScreens(&screens_); }

  // This first button is the one whose title and enabled state follow the chosen answer.
  Button& firstButton(QuitQuestion& question) { return *question.alert->buttons().at(0); }

  // Asks the question; the answer lands in `answer_` once the alert has ended.
  void ask(bool didNotWork) {
    // spawn runs the asynchronous ask and hands its result to the lambda; answered_ tells a
    // nullopt answer apart from no answer yet.
    spawn<std::optional<QuitQuestion::Answer>>(QuitQuestion::ask(windows_, didNotWork),
                                               [this](std::optional<QuitQuestion::Answer> answer) {
                                                 answered_ = true;
                                                 answer_ = std::move(answer);
                                               });
  }
  // Every helper below finds its controls in the running alert's view tree, so they are only
  // usable while an alert is running; if none is running, a failure is recorded.
  desktop::HeadlessWindow& shown() {
    desktop::HeadlessAlert* alert = windows_.runningAlert();
    EXPECT_NE(alert, nullptr);
    return *alert->window();
  }
  void choose(const std::string& choice) {
    Button* radio = desktop::findButton(*shown().contentView(), choice);
    ASSERT_NE(radio, nullptr) << choice;
    radio->performClick();
  }
  // Clicks into the comment field and types.
  void comment(const std::string& text) {
    auto* field = desktop::findView<TextField>(*shown().contentView());
    ASSERT_NE(field, nullptr);
    // The field must take focus before typed text reaches it.
    ASSERT_TRUE(shown().makeFirstResponder(field));
    ASSERT_TRUE(shown().type(text));
  }
  void press(const std::string& button) {
    Button* found = desktop::findButton(*shown().contentView(), button);
    ASSERT_NE(found, nullptr) << button;
    found->performClick();
    // The answer arrives only after posted work runs, so press runs it before any check.
    timers_.runPosted();
  }

  test::FakeTimers timers_;
  desktop::SimulatedDisplaySettings display_;
  desktop::PangoFonts fonts_;
  // One 1440 by 900 screen at scale 1, whose visible frame loses 25 points at the top.
  desktop::SimulatedScreens screens_{{{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::HeadlessWindowSystem windows_{timers_, timers_, display_, fonts_};
  bool answered_ = false;
  std::optional<QuitQuestion::Answer> answer_;
};

TEST_F(QuitQuestionTest, TheAlertAsksWithSixAnswersAndAnOptionalComment) {
  QuitQuestion question(windows_, false);
  Alert& alert = *question.alert;
  EXPECT_EQ(alert.messageText(), "What made you quit Velmora?");
  EXPECT_EQ(alert.informativeText(),
            "An answer helps make Velmora better. It is sent as feedback, with the versions of "
            "Velmora, macOS and Office.");
  ASSERT_EQ(alert.buttons().size(), 2u);
  EXPECT_EQ(alert.buttons()[0]->title(), "Send and Quit");
  EXPECT_FALSE(alert.buttons()[0]->isEnabled());
  EXPECT_EQ(alert.buttons()[1]->title(), "Quit");
  EXPECT_EQ(alert.buttons()[1]->keyEquivalent(), KeyEquivalent::escape);

  const std::vector<std::string> titles{
      "It didn't work for me", "It conflicts with shortcuts I use",
      "It's too expensive",    "I don't use Excel or Office enough",
      "I was only trying it",  "Something else"};
  ASSERT_EQ(question.radios.size(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(question.radios[i]->title(), titles[i]);
    EXPECT_EQ(question.radios[i]->kind(), ButtonKind::radio);
    EXPECT_FALSE(question.radios[i]->isOn());
  }
  EXPECT_EQ(question.text->placeholder(), "Anything to add? (optional)");
  // The same width of 260 is expected of the last stack row below.
  EXPECT_EQ(question.text->fixedWidth(), 260);

  auto* stack = dynamic_cast<StackView*>(alert.accessoryView());
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->alignment(), StackAlignment::leading);
  EXPECT_EQ(stack->spacing(), 6);
  const std::vector<View*> rows = stack->arrangedSubviews();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.back(), question.text.get());
  EXPECT_EQ(stack->frame().size, stack->fittingSize());
  // 6 points between the answers, 12 before the comment, the first answer at the top.
  EXPECT_EQ(rows[4]->frame().minY() - rows[5]->frame().maxY(), 6);
  // Row 6 is the comment field, so the larger 12-point gap separates it from the last answer.
  EXPECT_EQ(rows[5]->frame().minY() - rows[6]->frame().maxY(), 12);
  EXPECT_EQ(rows[6]->frame().width(), 260);
}

TEST_F(QuitQuestionTest, TheDefaultButtonFollowsTheChoiceAndOneAnswerIsChosenAtATime) {
  QuitQuestion question(windows_, true);
  Button& first = firstButton(question);
  // With the flag set, the first answer starts chosen and the button is enabled without a click.
  EXPECT_TRUE(question.radios[0]->isOn());
  EXPECT_TRUE(first.isEnabled());
  EXPECT_EQ(first.title(), "Get Help");
  // Clicking another radio turns the first one off, because the radios form one group, and the
  // button title changes back to Send and Quit.
  question.radios[3]->performClick();
  EXPECT_FALSE(question.radios[0]->isOn());
  EXPECT_TRUE(question.radios[3]->isOn());
  EXPECT_EQ(first.title(), "Send and Quit");
  question.radios[0]->performClick();
  EXPECT_FALSE(question.radios[3]->isOn());
  EXPECT_EQ(first.title(), "Get Help");

  // A second question built while the first still exists shows that each question's radios form a
  // separate group.
  QuitQuestion fresh(windows_, false);
  fresh.radios[5]->performClick();
  EXPECT_TRUE(firstButton(fresh).isEnabled());
  EXPECT_EQ(firstButton(fresh).title(), "Send and Quit");
  EXPECT_FALSE(question.radios[0]->isOn() && fresh.radios[0]->isOn());
  EXPECT_TRUE(question.radios[0]->isOn()) << "each question is a group of its own";
}

TEST_F(QuitQuestionTest, WithoutAChoiceOnlyQuitLeadsOn) {
  ask(false);
  // ask brings the application to the front and makes the alert's window key.
  EXPECT_GE(windows_.activationCount(), 1) << "the question comes in front of other applications";
  EXPECT_TRUE(shown().isKeyWindow());
  EXPECT_FALSE(desktop::findButton(*shown().contentView(), "Send and Quit")->isEnabled());
  // Return goes to the default button, which is disabled without a choice, so it is either not
  // handled or gives no answer.
  EXPECT_FALSE(shown().pressKey(KeyEquivalent::returnKey) && answered_);
  // A click on the disabled button gives no answer either.
  press("Send and Quit");
  EXPECT_FALSE(answered_);
  // Escape is Quit's key equivalent; once the posted work runs, it ends the alert with no answer.
  shown().pressKey(KeyEquivalent::escape);
  timers_.runPosted();
  ASSERT_TRUE(answered_);
  EXPECT_EQ(answer_, std::nullopt);
}

TEST_F(QuitQuestionTest, TheAnswerCarriesTheChoiceAndTheTrimmedComment) {
  // 5000 characters, after the choice and the blank line are added, exceed the cap, so the last
  // case expects the joined text cut to its first 4000 characters.
  const std::string longComment(5000, 'x');
  struct Case {
    bool didNotWork;
    std::string choice;  // empty: none clicked
    std::string comment;
    std::string button;
    std::optional<QuitQuestion::Answer> expected;
  };
  // The cases show that the comment is trimmed of surrounding spaces and newlines, that a comment
  // of only whitespace leaves the choice alone, that Get Help with the flag set uses the
  // preselected answer, and that Quit drops any choice or comment.
  const std::vector<Case> cases{
      {false, "It's too expensive", "", "Send and Quit",
       QuitQuestion::Answer{"It's too expensive", false}},
      {false, "Something else", "  Word crashed twice \n", "Send and Quit",
       QuitQuestion::Answer{"Something else\n\nWord crashed twice", false}},
      {false, "I was only trying it", " \n\t \n ", "Send and Quit",
       QuitQuestion::Answer{"I was only trying it", false}},
      {true, "", "", "Get Help", QuitQuestion::Answer{"It didn't work for me", true}},
      {true, "", "Nothing shows in Word", "Get Help",
       QuitQuestion::Answer{"It didn't work for me\n\nNothing shows in Word", true}},
      {false, "It conflicts with shortcuts I use", "Option is mine", "Quit", std::nullopt},
      {true, "", "", "Quit", std::nullopt},
      {false, "It conflicts with shortcuts I use", longComment, "Send and Quit",
       QuitQuestion::Answer{("It conflicts with shortcuts I use\n\n" + longComment).substr(0, 4000),
                            false}},
  };
  for (const Case& c : cases) {
    // Reset for each case, because every case asks a new question on the same fixture.
    answered_ = false;
    ask(c.didNotWork);
    if (!c.choice.empty()) {
      choose(c.choice);
    }
    if (!c.comment.empty()) {
      comment(c.comment);
    }
    press(c.button);
    ASSERT_TRUE(answered_) << c.choice << " / " << c.button;
    EXPECT_EQ(answer_, c.expected) << c.choice << " / " << c.button;
  }
}

TEST_F(QuitQuestionTest, ALongCommentIsCutAtFourThousandCharactersAsTheUserSeesThem) {
  std::string thumbs;
  for (int i = 0; i < 4100; ++i) {
    thumbs += "\U0001F44D\U0001F3FD";  // one character of two code points
  }
  // The choice and the blank line take 16 characters, so the cut keeps 3984 of the 4100 pairs.
  ask(false);
  choose("Something else");
  comment(thumbs);
  press("Send and Quit");
  ASSERT_TRUE(answer_.has_value());
  // 16 characters for the choice and the blank line plus 3984 two-code-point characters make
  // exactly 4000.
  EXPECT_EQ(characterCount(answer_->message), 4000u);
  // The last pair is found exactly at the end, which would fail if only the first code point of a
  // pair had survived the cut.
  EXPECT_EQ(answer_->message.rfind("\U0001F44D\U0001F3FD"),
            answer_->message.size() - std::string("\U0001F44D\U0001F3FD").size())
      << "no character is cut in half";
}

}  // namespace
}  // namespace velmora
