#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/Task.h"
#include "platform/TextField.h"
#include "platform/WindowSystem.h"

namespace velmora {

// The question asked on quitting in the first week: what made the user quit. One of six answers,
// with an optional comment; the first answer asks for help instead of quitting. Built anew for
// each question and dropped after it. Main thread only.
class QuitQuestion {
 public:
  // The user's answer: the chosen text, with the comment after a blank line when there is one,
  // at most 4000 characters; and whether it was the first answer, which asks for help.
  struct Answer {
    std::string message;
    bool getsHelp = false;
    bool operator==(const Answer&) const = default;
  };

  // The answers, in the order they are offered.
  static constexpr std::array<std::string_view, 6> choices{
      "It didn't work for me", "It conflicts with shortcuts I use",
      "It's too expensive",    "I don't use Excel or Office enough",
      "I was only trying it",  "Something else",
  };
  static constexpr std::size_t messageLimit = 4000;

  // Builds the alert, nothing chosen; with `didNotWork` the first answer is chosen already.
  QuitQuestion(WindowSystem& windows, bool didNotWork);
  QuitQuestion(const QuitQuestion&) = delete;
  QuitQuestion& operator=(const QuitQuestion&) = delete;

  // Shows the question modally, the application in front, and waits for the user: no answer
  // when the user quits without one ("Quit" or Escape).
  static Task<std::optional<Answer>> ask(WindowSystem& windows, bool didNotWork);

  // The radio buttons' action: the first button comes on, titled by the chosen answer.
  void chose();

  std::unique_ptr<Alert> alert;
  std::vector<std::shared_ptr<Button>> radios;
  std::shared_ptr<TextField> text;

 private:
  // The answer the alert ended with.
  std::optional<Answer> answer(ModalResponse response) const;
};

}  // namespace velmora
