/*
 * Tests a FeedbackWindow on a headless desk. The desk has a simulated 1440 by 900 screen, fake
 * bundles for the app and one installed app, an HTTP stub that holds each request until a test
 * answers it, and a mail opener that only records the address it gets. Tests either type through
 * the window's first responder, as a user would, or set text directly and then call render. Sends
 * stay pending in the stub, so a test can read the request body and check the form while it waits,
 * then pick the outcome with answer.
 */
#include "reporting/FeedbackWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/PangoFonts.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "support/FakeBundles.h"
#include "support/HeadlessDesk.h"
#include "support/HeldHttp.h"
#include "support/RepeatedText.h"

namespace velmora {
namespace {

using test::HeldHttp;

// The text of a percent-encoded piece.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it to be read as a hex byte, so one near the end is copied
    // as is. For "Velmora%20feedback" the '%' at index 7 reads "20" in base 16, which is 32, a
    // space.
    if (text[i] == '%' && i + 2 < text.size()) {
      // Each escape gives one byte, so a UTF-8 letter sent as several escapes comes back as the
      // same bytes in sequence.
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      // Together with the loop's ++i, this moves past both hex digits.
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

class FeedbackForm : public test::HeadlessDesk {
 protected:
  // Links the screens to the window system and fills the sources of the versions row. The row then
  // reads Velmora 1.4.2, then macOS from the 14.5.0 triple passed to form, then the installed app
  // at 16.86.
  FeedbackForm() {
    system_.setScreens(&screens_);
    velmora_.info.emplace("CFBundleShortVersionString", PropertyValue{std::string("1.4.2")});
    workspace_.install("com.microsoft.Excel", "/Applications/Microsoft Excel.app");
    bundles_.add("/Applications/Microsoft Excel.app", PropertyValue{std::string("16.86")});
  }

  // The headless window system builds the form's window, so this cast exposes typing and key
  // presses; a dynamic_cast on a reference throws std::bad_cast on a mismatch.
  desktop::HeadlessWindow& window() {
    return dynamic_cast<desktop::HeadlessWindow&>(form.window());
  }
  // Goes through first responder and typing, so the form sees the text as user edits.
  void typeMessage(std::string_view text) {
    window().makeFirstResponder(&form.message());
    window().type(text);
  }
  void typeAddress(std::string_view text) {
    window().makeFirstResponder(&form.address());
    window().type(text);
  }
  // Sets the text without typing, then renders so the counter, colours, hint and Send button
  // reflect it. The parameterised tests rely on this before they read those views.
  void setMessage(const std::string& text) {
    form.message().setText(text);
    form.render();
  }
  void setAddress(const std::string& text) {
    form.address().setText(text);
    form.render();
  }
  // Starts a send and answers it with no response, which the form treats as a failure and which
  // leaves the e-mail button shown.
  void failOneSend() {
    form.sendMessage();
    http_.answer(std::nullopt);
  }
  // A send still waiting when a test ends is answered, so that it finishes while the form lives.
  void TearDown() override {
    while (!http_.pending.empty()) {
      http_.answer(std::nullopt);
    }
  }

  // One screen whose visible frame is 1440 by 875. The opening test expects the window's midX at
  // 720, half of 1440.
  desktop::SimulatedScreens screens_{{Screen{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}}};
  desktop::SimulatedWorkspace workspace_{loop_};
  test::FakeBundles bundles_;
  test::FakeBundle velmora_;
  HeldHttp http_;
  std::vector<std::string> opened_;
  // Declared after everything it takes by reference, so those members are built before it and
  // destroyed after it. The POST goes to the base address plus "feedback". The opener records each
  // mailto address and returns true.
  FeedbackWindow form{
      {system_,
       {velmora_, {14, 5, 0}, workspace_, bundles_, http_, "https://x.example/api/"},
       "help@velmora.example",
       [this](const std::string& address) {
         opened_.push_back(address);
         return true;
       }}};
};

TEST_F(FeedbackForm, OpensCentredWithTheKeyboardInTheMessageAndTheRowsLaidOut) {
  form.show(false);
  EXPECT_EQ(form.window().title(), "Send Feedback");
  EXPECT_TRUE(form.window().isVisible());
  EXPECT_TRUE(form.window().isKeyWindow());
  EXPECT_TRUE(system_.isActive());
  EXPECT_EQ(form.window().firstResponder(), &form.message());
  // 480 wide, with the 440 message scroll at x 20, leaves 20 points on each side.
  EXPECT_EQ(form.window().frame().midX(), 720);
  EXPECT_EQ(form.window().frame().width(), 480);

  EXPECT_EQ(form.counter().text(), "0 of 4000 characters");
  EXPECT_EQ(form.versions().text(), "Velmora 1.4.2\nmacOS 14.5.0\nExcel 16.86");
  EXPECT_TRUE(form.includeVersions().isOn());
  // Send waits for text, and the e-mail button and reply hint start hidden because no send has
  // failed and no problem is flagged.
  EXPECT_FALSE(form.send().isEnabled());
  EXPECT_TRUE(form.email().isHidden());
  EXPECT_TRUE(form.replyHint().isHidden());
  EXPECT_EQ(form.close().title(), "Cancel");
  EXPECT_EQ(form.status().text(), "");

  EXPECT_EQ(form.messageScroll().frame().size, (Size{440, 120}));
  EXPECT_EQ(form.messageScroll().frame().minX(), 20);
  // The buttons: e-mail at the left, Cancel and Send at the right edge of the 440 row.
  const View& row = *form.send().superview();
  EXPECT_EQ(row.frame().width(), 440);
  EXPECT_EQ(form.send().frame().maxX(), 440);
  EXPECT_LT(form.close().frame().maxX(), form.send().frame().minX());
  // Top to bottom: message, address, versions, status, buttons.
  EXPECT_GT(form.messageScroll().frame().minY(), form.includeVersions().frame().maxY());
  EXPECT_GT(form.status().frame().minY(), row.frame().maxY());
}

// One message text with the count, counter colour and Send state it must produce. characters
// counts what the user sees as one character, not bytes or code points.
struct CountCase {
  const char* name;
  std::string text;
  std::size_t characters;
  SystemColor colour;
  bool sendable;
};

class FeedbackFormCounter : public FeedbackForm, public ::testing::WithParamInterface<CountCase> {};

TEST_P(FeedbackFormCounter, CountsCharactersAsTheUserSeesThemAndColoursAboveTheLimit) {
  setMessage(GetParam().text);
  EXPECT_EQ(form.counter().text(), std::to_string(GetParam().characters) + " of 4000 characters");
  EXPECT_EQ(form.counter().textColor(), GetParam().colour);
  EXPECT_EQ(form.send().isEnabled(), GetParam().sendable);
}

using testing::repeated;

// Worked counts: two code points that form one emoji count 1. Cafe plus a combining accent counts
// 4. 3999 letters and one emoji make exactly 4000, still allowed. 4001 accented letters go red and
// block Send. Whitespace and line breaks alone count 6 but cannot be sent. Each CRLF counts once,
// so 2000 copies of "a\r\n" are 4000 characters from 6000 bytes, and one more letter passes the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedbackFormCounter,
    ::testing::Values(
        CountCase{"Empty", "", 0, SystemColor::secondaryLabel, false},
        CountCase{"SpacesAndLineBreaks", " \n\t \u00a0\n", 6, SystemColor::secondaryLabel, false},
        CountCase{"Emoji", "\U0001F44D\U0001F3FD", 1, SystemColor::secondaryLabel, true},
        CountCase{"CombiningAccent", "Cafe\u0301", 4, SystemColor::secondaryLabel, true},
        CountCase{"AtTheLimit", repeated("a", 3999) + "\U0001F600", 4000,
                  SystemColor::secondaryLabel, true},
        CountCase{"AboveTheLimit", repeated("\u00e9", 4001), 4001, SystemColor::systemRed, false},
        // A pasted Windows line break is one character, in plain ASCII text too.
        CountCase{"WindowsLineBreaks", "one\r\ntwo\r\n", 8, SystemColor::secondaryLabel, true},
        CountCase{"WindowsLineBreaksAtTheLimit", repeated("a\r\n", 2000), 4000,
                  SystemColor::secondaryLabel, true},
        CountCase{"WindowsLineBreaksAboveTheLimit", repeated("a\r\n", 2000) + "b", 4001,
                  SystemColor::systemRed, false}),
    [](const auto& test) { return std::string(test.param.name); });

// fine means Send is allowed and the field keeps the normal label colour; an empty address counts
// as fine.
struct AddressCase {
  const char* name;
  std::string address;
  bool fine;
};

class FeedbackFormAddress : public FeedbackForm,
                            public ::testing::WithParamInterface<AddressCase> {};

TEST_P(FeedbackFormAddress, RedAndNoSendUnlessEmptyOrLikeAnAddress) {
  // A valid message is set first, so the address alone decides whether Send is enabled.
  setMessage("It doesn\u2019t start");
  setAddress(GetParam().address);
  EXPECT_EQ(form.send().isEnabled(), GetParam().fine);
  EXPECT_EQ(form.address().textColor(),
            GetParam().fine ? SystemColor::label : SystemColor::systemRed);
  // The hint asks for an address only while there is none, spaces counting as typed.
  EXPECT_EQ(form.replyHint().isHidden(), !GetParam().address.empty());
}

// The rules the cases show: exactly one at-sign, no spaces, and a dot after the at-sign with
// something after that dot. Spaces alone turn red, yet they still hide the hint.
INSTANTIATE_TEST_SUITE_P(Addresses, FeedbackFormAddress,
                         ::testing::Values(AddressCase{"Empty", "", true},
                                           AddressCase{"Plain", "ann@mail.example", true},
                                           AddressCase{"SpaceInside", "ann @mail.example", false},
                                           AddressCase{"NoAtSign", "ann.mail.example", false},
                                           AddressCase{"TwoAtSigns", "ann@mail@example.org", false},
                                           AddressCase{"NoDotAfterAt", "ann.b@example", false},
                                           AddressCase{"DotWithNothingAfter", "ann@example.",
                                                       false},
                                           AddressCase{"SpacesOnly", "   ", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FeedbackForm, ShowsTheReplyHintForAProblemTextOrAProblemReport) {
  form.show(false);
  typeMessage("Lovely tool");
  EXPECT_TRUE(form.replyHint().isHidden());
  // The added words make the text read as a problem, so the hint asking for an address appears.
  typeMessage(", but it crashed");
  EXPECT_FALSE(form.replyHint().isHidden());
  // Any typed address hides the hint, even the invalid one-letter "a", and deleting it brings the
  // hint back.
  typeAddress("a");
  EXPECT_TRUE(form.replyHint().isHidden());
  window().deleteBackward();
  EXPECT_FALSE(form.replyHint().isHidden());

  setMessage("Lovely tool");
  // show(true) flags the form as about a problem, which shows the hint even for harmless text;
  // show(false) clears the flag again.
  form.show(true);
  EXPECT_TRUE(form.isAboutAProblem());
  EXPECT_FALSE(form.replyHint().isHidden());
  const double withHint = form.window().frame().height();
  form.show(false);
  EXPECT_TRUE(form.replyHint().isHidden());
  // The hidden hint takes no room.
  EXPECT_LT(form.window().frame().height(), withHint);
}

TEST_F(FeedbackForm, WithoutTheVersionsSendsNoneAndTheMailCarriesTheMessageAlone) {
  form.show(false);
  // The surrounding spaces and the line break are trimmed before the text reaches both the mail
  // body and the JSON message.
  typeMessage("  Hello there \n");
  // Turns versions off, so neither the mail nor the request carries them.
  form.includeVersions().performClick();
  EXPECT_EQ(form.versions().text(), "Not included.");
  form.writeEmail();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0],
            "mailto:help@velmora.example?subject=Velmora%20feedback&body=Hello%20there");
  form.sendMessage();
  ASSERT_EQ(http_.pending.size(), 1u);
  EXPECT_EQ(http_.pending[0].request.address, "https://x.example/api/feedback");
  EXPECT_EQ(http_.pending[0].request.timeout, std::chrono::seconds(60));
  // Absent parts go out as empty strings rather than being left out: no address, no versions, and
  // no kind because the form was shown with false.
  EXPECT_EQ(nlohmann::json::parse(*http_.pending[0].request.body),
            (nlohmann::json{
                {"message", "Hello there"}, {"replyTo", ""}, {"versions", ""}, {"kind", ""}}));
}

TEST_F(FeedbackForm, TheMailAddressCarriesTheWholeMessageAndTheVersions) {
  // Mixes query delimiters, a literal percent sign, a line break and non-ASCII letters to exercise
  // the encoding.
  const std::string text = "a&b=c+d #1 100% sure?\nNext line: caf\u00e9 \u2713";
  setMessage(text);
  form.writeEmail();
  ASSERT_EQ(opened_.size(), 1u);
  const std::string& address = opened_[0];
  const std::string prefix = "mailto:help@velmora.example?subject=";
  // rfind at position 0 can only match at the start, so this asserts that the address begins with
  // the prefix.
  ASSERT_EQ(address.rfind(prefix, 0), 0u);
  const std::size_t bodyAt = address.find("&body=");
  ASSERT_NE(bodyAt, std::string::npos);
  EXPECT_EQ(percentDecoded(address.substr(prefix.size(), bodyAt - prefix.size())),
            "Velmora feedback");
  // Skips the six characters of "&body=".
  const std::string body = address.substr(bodyAt + 6);
  // Nothing that would end or split a query item stays as it is.
  EXPECT_EQ(body.find_first_of("&=+# \n"), std::string::npos);
  // Once decoded, each line break is CRLF, and the versions follow one blank line later, one per
  // line.
  EXPECT_EQ(percentDecoded(body),
            "a&b=c+d #1 100% sure?\r\nNext line: caf\u00e9 \u2713\r\n\r\nVelmora 1.4.2\r\nmacOS "
            "14.5.0\r\nExcel 16.86");
  EXPECT_EQ(form.message().text(), text);  // nothing in the form changes
}

TEST_F(FeedbackForm, AFailedSendOffersMailAndAFreshOpenClearsItButKeepsTheMessage) {
  form.show(false);
  typeMessage("Where is the Data tab?");
  typeAddress("ann@mail.example");
  form.sendMessage();
  EXPECT_EQ(form.status().text(), "Sending\u2026");
  EXPECT_FALSE(form.send().isEnabled());
  ASSERT_EQ(http_.pending.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(*http_.pending[0].request.body)["replyTo"], "ann@mail.example");
  // Here a 200 answer counts as a failure; the 204 in the next test is what gives the thank-you
  // status.
  http_.answer(200);

  EXPECT_EQ(form.status().text(),
            "The feedback could not be sent. Check your connection and try again in a minute, or "
            "send it by e-mail to help@velmora.example.");
  EXPECT_EQ(form.status().textColor(), SystemColor::systemRed);
  EXPECT_FALSE(form.email().isHidden());
  EXPECT_TRUE(form.send().isEnabled());
  EXPECT_EQ(form.message().text(), "Where is the Data tab?");

  // Escape hides the window. Showing it again resets the status and the e-mail button but keeps
  // both typed fields.
  window().pressKey(KeyEquivalent::escape);
  EXPECT_FALSE(form.window().isVisible());
  form.show(false);
  EXPECT_EQ(form.status().text(), "");
  EXPECT_TRUE(form.email().isHidden());
  EXPECT_EQ(form.message().text(), "Where is the Data tab?");
  EXPECT_EQ(form.address().text(), "ann@mail.example");
}

TEST_F(FeedbackForm, ASentMessageEmptiesTheTextAndTheCancelButtonBecomesClose) {
  form.show(false);
  typeMessage("Thanks!");
  // Return pressed in the address field starts the send, just as the Send button would.
  window().makeFirstResponder(&form.address());
  window().pressKey(KeyEquivalent::returnKey);
  ASSERT_EQ(http_.pending.size(), 1u);
  // After success the message is cleared, so Send turns off again for lack of text.
  http_.answer(204);
  EXPECT_EQ(form.status().text(), "Thank you. Your feedback was sent.");
  EXPECT_EQ(form.status().textColor(), SystemColor::label);
  EXPECT_EQ(form.message().text(), "");
  EXPECT_EQ(form.close().title(), "Close");
  EXPECT_FALSE(form.send().isEnabled());
}

TEST_F(FeedbackForm, ASendUnderWayKeepsSendDisabledSoNothingGoesOutTwice) {
  form.show(false);
  typeMessage("Please add Word");
  form.sendMessage();
  // Edits made during the send do not re-enable Send, not even a versions toggle or a valid
  // address. Neither Return nor another sendMessage posts again.
  typeMessage(" and PowerPoint");
  form.includeVersions().performClick();
  typeAddress("ann@mail.example");
  EXPECT_FALSE(form.send().isEnabled());
  window().pressKey(KeyEquivalent::returnKey);
  form.sendMessage();
  EXPECT_EQ(http_.posted, 1);
  // Send comes back only once the pending request fails, and the next send makes the second post.
  http_.answer(std::nullopt);
  EXPECT_TRUE(form.send().isEnabled());
  form.sendMessage();
  EXPECT_EQ(http_.posted, 2);
}

TEST_F(FeedbackForm, ShowingAnOpenFormKeepsItsPlaceAndItsStatus) {
  form.show(false);
  setMessage("Hi");
  failOneSend();
  // Moves the open window to x 100 before asking to show it again.
  form.window().setFrame({100, 300, form.window().frame().width(), form.window().frame().height()},
                         false);
  // Showing a form that is already visible neither recentres it nor clears the failed status,
  // while true still flags it as about a problem.
  form.show(true);
  EXPECT_EQ(form.window().frame().minX(), 100);
  EXPECT_FALSE(form.email().isHidden());
  EXPECT_TRUE(form.isAboutAProblem());
}

}  // namespace
}  // namespace velmora
