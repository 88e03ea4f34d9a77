// How the application ends when asked to terminate: it records how the run ended, sends the last
// usage reports and, on an ordinary quit in the first week, the answer to the quit question, and
// ends once both are sent or 1.5 s have passed.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "reporting/Feedback.h"
#include "shell/AppDelegate.h"
#include "shell/QuitQuestion.h"

namespace velmora {

namespace {

constexpr auto lastReportsWait = std::chrono::milliseconds(1500);
constexpr const char* earlyQuitKind = "early-quit";

}  // namespace

TerminateReply AppDelegate::applicationShouldTerminate() {
  const Usage::Ending ending = endingOfRun();
  // Only an ordinary quit may use up the one question.
  if (ending == Usage::Ending::quit && asksWhyQuit()) {
    const bool didNotWork = services_.firstSession.didNotWork(services_.clock.now());
    quitQuestion_.spawn(askWhyQuit(didNotWork));
    return TerminateReply::later;
  }
  endRun(ending, std::nullopt);
  return TerminateReply::later;
}

Usage::Ending AppDelegate::endingOfRun() const {
  if (isPoweringOff) {
    return Usage::Ending::shutdown;
  }
  if (services_.updater.isRelaunching) {
    return Usage::Ending::relaunch;
  }
  if (isTerminated) {
    return Usage::Ending::terminated;
  }
  return Usage::Ending::quit;
}

// Without a first launch on record (or with a value that is no date) the question is never asked.
bool AppDelegate::asksWhyQuit() {
  const std::optional<PropertyDate> firstLaunch = services_.defaults.date("firstSessionStart");
  return firstLaunch && services_.usage.asksWhyQuit(*firstLaunch, services_.clock.now());
}

// The question has no time limit: the wait for the last reports starts once it is answered. The
// alert returns through the main loop, so the delegate answers the application later here too:
// asking for help cancels the quit then, and anything else ends the run.
Task<void> AppDelegate::askWhyQuit(bool didNotWork) {
  isAskingWhyQuit_ = true;
  Task<std::optional<QuitQuestion::Answer>> asking =
      QuitQuestion::ask(services_.windows, didNotWork);
  const std::optional<QuitQuestion::Answer> answer = co_await std::move(asking);
  isAskingWhyQuit_ = false;
  // The system closed the question: the run ends as the system ended it, and nothing of the
  // question is sent.
  const Usage::Ending ending = endingOfRun();
  if (ending != Usage::Ending::quit) {
    endRun(ending, std::nullopt);
    co_return;
  }
  if (answer && answer->getsHelp) {
    sendEarlyQuitAnswer(answer->message);
    welcome.showNotWorkingYet();
    services_.application.replyToApplicationShouldTerminate(false);
    co_return;
  }
  endRun(Usage::Ending::quit, answer ? std::optional<std::string>(answer->message) : std::nullopt);
}

// A SIGTERM or a power-off does not wait for the user: the open question closes unanswered.
void AppDelegate::closeQuitQuestion() {
  if (isAskingWhyQuit_) {
    services_.windows.abortModal();
  }
}

// Its result does not matter: a lost answer is not sent again.
void AppDelegate::sendEarlyQuitAnswer(std::string message) {
  services_.mainQueue.post([this, message = std::move(message)] {
    const FeedbackSources& sources = services_.feedbackWindow.sources();
    spawn<bool>(Feedback::send(sources, message, "", Feedback::versions(sources), earlyQuitKind));
  });
}

// Records the end and lets the application end exactly once: when the usage reports and the
// answer have gone, or 1.5 s from now, whichever comes first.
void AppDelegate::endRun(Usage::Ending ending, std::optional<std::string> message) {
  services_.usage.ended(ending, services_.clock.now());
  auto replied = std::make_shared<bool>(false);
  Application& application = services_.application;
  std::function<void()> once = [replied, &application] {
    if (!*replied) {
      *replied = true;
      application.replyToApplicationShouldTerminate(true);
    }
  };
  services_.mainQueue.post([this, message = std::move(message), once]() mutable {
    spawn(sendLastWords(std::move(message), std::move(once)));
  });
  services_.mainTimers.after(lastReportsWait, once);
}

Task<void> AppDelegate::sendLastWords(std::optional<std::string> message,
                                      std::function<void()> once) {
  StartedTask usageSent(services_.usage.send());
  if (message) {
    const FeedbackSources& sources = services_.feedbackWindow.sources();
    Task<bool> answering =
        Feedback::send(sources, *message, "", Feedback::versions(sources), earlyQuitKind);
    co_await std::move(answering);
  }
  co_await usageSent;
  once();
}

}  // namespace velmora
