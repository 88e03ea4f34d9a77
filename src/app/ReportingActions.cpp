// The script's reporting: the feedback form (type into it, tick its box, send it, close it) and
// the user's time zone, which decides where the usage recorder's days begin.
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <iostream>
#include <memory>

#include "app/SimulatedMac.h"
#include "desktop/HeadlessWindow.h"
#include "desktop/WindowText.h"
#include "platform/UserTimeZone.h"

namespace velmora::app {
namespace {

// ICU gives a name it does not recognize a zone whose ID is "Etc/Unknown", so that ID counts as
// unknown, as does a null result.
bool isKnownTimeZone(const std::string& name) {
  const std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  icu::UnicodeString id;
  return zone && zone->getID(id) != icu::UnicodeString::fromUTF8("Etc/Unknown");
}

// "message TEXT" is the sub-action "message" and its text "TEXT".
std::pair<std::string, std::string> splitFirstWord(const std::string& text) {
  // Only the first word is lowered and the text keeps its case: "Message Hello World" gives
  // {"message", "Hello World"}. A line without a space gives an empty text.
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) {
    return {lowerCase(text), ""};
  }
  return {lowerCase(text.substr(0, space)), text.substr(space + 1)};
}

}  // namespace

bool SimulatedMac::reportingAction(const ScriptAction& action) {
  if (action.verb == "feedback") {
    return feedbackAction(action.rest);
  }
  // The test uses the lower-cased what, so "Time Zone Europe/Paris" matches, but the zone is cut
  // from rest to keep its case.
  if (action.verb == "time" && action.what.starts_with("zone ")) {
    const std::string zone = action.rest.substr(std::string("zone ").size());
    if (!isKnownTimeZone(zone)) {
      std::cout << "  no time zone is called " << zone << "\n";
      // An unknown zone still counts as handled: the words were recognized and only their argument
      // was refused.
      return true;
    }
    setUserTimeZone(zone);
    std::cout << "  the time zone is " << zone << "\n";
    return true;
  }
  return false;
}

bool SimulatedMac::feedbackAction(const std::string& rest) {
  const auto [what, text] = splitFirstWord(rest);
  const bool knows = what == "message" || what == "address" || what == "tick" || what == "send" ||
                     what == "email" || what == "close";
  // Only message and address take a text, and the others must have none. "feedback send now" is
  // therefore rejected and left to the other action groups.
  if (!knows || (text.empty() != (what != "message" && what != "address"))) {
    return false;
  }
  FeedbackWindow* const made = velmora_->feedbackWindow.made();
  // A form that was never made and one that is made but hidden are both reported as not open.
  if (made == nullptr || !made->window().isVisible()) {
    std::cout << "  the feedback form is not open\n";
    return true;
  }
  FeedbackWindow& form = *made;
  // The dynamic_cast on a reference throws std::bad_cast if the form's window is not a
  // HeadlessWindow.
  auto& window = dynamic_cast<desktop::HeadlessWindow&>(form.window());
  if (what == "message" || what == "address") {
    // The chosen field becomes the first responder before typing, so the text lands in it.
    window.makeFirstResponder(what == "message" ? static_cast<View*>(&form.message())
                                                : static_cast<View*>(&form.address()));
    window.type(text);
  } else if (what == "tick") {
    form.includeVersions().performClick();
  } else if (what == "close") {
    window.pressKey(KeyEquivalent::escape);
  } else {
    Button& button = what == "send" ? form.send() : form.email();
    // The warning is only printed; the click is performed either way.
    if (button.isHidden() || !button.isEnabled()) {
      std::cout << "  \"" << button.title() << "\" cannot be clicked now\n";
    }
    button.performClick();
  }
  return true;
}

// The feedback form as the user sees it, each time it changes; and when it goes away.
void SimulatedMac::printFeedbackForm() {
  const FeedbackWindow* form = velmora_->feedbackWindow.made();
  // An empty text stands for a closed form, so printChange prints the closing line once. The
  // screen is saved only when a shown form changed.
  const std::string shown =
      form != nullptr && form->window().isVisible() ? desktop::describe(form->window(), "  ") : "";
  if (printChange(shown, lastFeedbackForm_, "  the feedback form is closed\n")) {
    saveScreen();
  }
}

}  // namespace velmora::app
