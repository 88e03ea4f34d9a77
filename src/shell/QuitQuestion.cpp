/*
 * Asks at quit, in a modal alert, why the user is quitting, with radio buttons for the choices and
 * an optional text field. ask builds the question, activates the program, runs the alert and
 * suspends its coroutine until the alert's callback resumes it with the response. answer then
 * turns the response and the controls into a message. chose keeps the first button's state and
 * title in step with the selection.
 */
#include "shell/QuitQuestion.h"

#include <coroutine>

#include "engine/UnicodeText.h"

namespace velmora {

namespace {

// Awaits the end of a modal alert from a coroutine of the main thread.
class RunningModally {
 public:
  explicit RunningModally(Alert& alert) : alert_(alert) {}
  // Never ready: the coroutine always suspends and is resumed from the alert's completion
  // callback.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    // The callback writes into this awaiter, which lives in the awaiting coroutine's frame until
    // that coroutine resumes.
    alert_.runModal([this, awaiting](ModalResponse response) {
      response_ = response;
      awaiting.resume();
    });
  }
  ModalResponse await_resume() const noexcept { return response_; }

 private:
  Alert& alert_;
  ModalResponse response_ = 0;
};

}  // namespace

QuitQuestion::QuitQuestion(WindowSystem& windows, bool didNotWork)
    : alert(windows.makeAlert()), text(windows.makeTextField()) {
  for (std::string_view choice : choices) {
    radios.push_back(windows.makeButton(ButtonKind::radio, std::string(choice)));
  }
  alert->setMessageText("What made you quit Velmora?");
  alert->setInformativeText(
      "An answer helps make Velmora better. It is sent as feedback, with the versions of Velmora, "
      "macOS and Office.");
  // Stays disabled until chose runs, so it cannot be pressed while no radio is on.
  alert->addButton("Send and Quit")->setEnabled(false);
  alert->addButton("Quit")->setKeyEquivalent(KeyEquivalent::escape);
  text->setPlaceholder("Anything to add? (optional)");
  // One action and one superview make the six buttons one group: choosing one clears the others.
  for (const auto& radio : radios) {
    radio->setAction("chose", [this] { chose(); });
  }

  auto stack = windows.makeStackView(StackOrientation::vertical);
  stack->setAlignment(StackAlignment::leading);
  stack->setSpacing(6);
  for (const auto& radio : radios) {
    stack->addArrangedSubview(radio);
  }
  // Adds 12 points after the last radio, setting the text field apart from the choices.
  stack->setCustomSpacing(12, *radios.back());
  text->setFixedWidth(260);
  stack->addArrangedSubview(text);
  const Size fitting = stack->fittingSize();
  // The accessory view gets its fitting size as a frame before it is handed to the alert.
  stack->setFrame({0, 0, fitting.width, fitting.height});
  alert->setAccessoryView(stack);

  // When the first day did not work, the first choice is preselected and chose runs, so the first
  // button opens as "Get Help".
  if (didNotWork) {
    radios.front()->setOn(true);
    chose();
  }
}

void QuitQuestion::chose() {
  Button& first = *alert->buttons().front();
  first.setEnabled(true);
  first.setTitle(radios.front()->isOn() ? "Get Help" : "Send and Quit");
}

Task<std::optional<QuitQuestion::Answer>> QuitQuestion::ask(WindowSystem& windows,
                                                            bool didNotWork) {
  // The question lives in the coroutine frame until co_return, so the alert and its controls stay
  // alive while the alert runs.
  QuitQuestion question(windows, didNotWork);
  windows.activateIgnoringOtherApps();
  RunningModally running(*question.alert);
  const ModalResponse response = co_await running;
  co_return question.answer(response);
}

std::optional<QuitQuestion::Answer> QuitQuestion::answer(ModalResponse response) const {
  // "Quit" and Escape quit without an answer.
  if (response != alertFirstButtonReturn) {
    return std::nullopt;
  }
  const Button* chosen = nullptr;
  for (const auto& radio : radios) {
    if (radio->isOn()) {
      chosen = radio.get();
      break;
    }
  }
  // With no radio on, even the first button gives no answer.
  if (chosen == nullptr) {
    return std::nullopt;
  }
  const std::string& choice = chosen->title();
  const std::string_view comment = trimmingWhitespace(text->text());
  // For the choice "X" and the text "  more  ", the message is "X\n\nmore". An empty or
  // all-whitespace text leaves the choice alone.
  std::string message = comment.empty() ? choice : choice + "\n\n" + std::string(comment);
  // Cut to messageLimit characters; the flag is true only when the first choice was picked.
  return Answer{leadingCharacters(message, messageLimit), choice == choices.front()};
}

}  // namespace velmora
