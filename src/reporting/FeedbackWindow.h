#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/StackView.h"
#include "platform/TextField.h"
#include "platform/TextView.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "reporting/Feedback.h"

namespace velmora {

// The "Send Feedback" window: the user's message, an address for an answer and the versions,
// sent to the maker; when sending fails, the same message can go by e-mail. Built once and kept:
// closing only hides it, and its fields keep what they hold. Main thread only.
class FeedbackWindow {
 public:
  static constexpr std::size_t characterLimit = 4000;

  struct Services {
    WindowSystem& windows;
    FeedbackSources sources;
    // The maker's support e-mail address.
    std::string supportAddress;
    // Hands an address ("mailto:…") to the application that opens it; false when none does.
    std::function<bool(const std::string& address)> openAddress;
  };

  explicit FeedbackWindow(Services services);
  ~FeedbackWindow();
  FeedbackWindow(const FeedbackWindow&) = delete;
  FeedbackWindow& operator=(const FeedbackWindow&) = delete;

  // Opens the form (fresh when it was not on screen) or brings it to the front, and takes the
  // keyboard into the message.
  void show(bool aboutAProblem);
  // Works out again what depends on the fields: the counter, the preview, Send, the address's
  // colour and the reply hint.
  void render();
  void sendMessage();
  void writeEmail();
  void closeWindow();

  Window& window() const { return *window_; }
  TextView& message() const { return *message_; }
  ScrollView& messageScroll() const { return *messageScroll_; }
  Label& counter() const { return *counter_; }
  TextField& address() const { return *address_; }
  Label& replyHint() const { return *replyHint_; }
  Button& includeVersions() const { return *includeVersions_; }
  Label& versions() const { return *versions_; }
  Label& status() const { return *status_; }
  Button& email() const { return *email_; }
  Button& close() const { return *close_; }
  Button& send() const { return *send_; }
  bool isAboutAProblem() const { return isAboutAProblem_; }
  // What the form reads its versions from and sends through.
  const FeedbackSources& sources() const { return services_.sources; }
  bool isSending() const { return isSending_; }

 private:
  void build();
  std::shared_ptr<StackView> buttonRow();
  std::string versionsText() const;
  bool addressIsFine() const;
  Task<void> deliver(std::string text, std::string replyTo, std::string versions);
  void showOutcome(bool delivered);

  Services services_;
  std::unique_ptr<Window> window_;
  std::shared_ptr<TextView> message_;
  std::shared_ptr<ScrollView> messageScroll_;
  std::shared_ptr<Label> counter_;
  std::shared_ptr<TextField> address_;
  std::shared_ptr<Label> replyHint_;
  std::shared_ptr<Button> includeVersions_;
  std::shared_ptr<Label> versions_;
  std::shared_ptr<Label> status_;
  std::shared_ptr<Button> email_;
  std::shared_ptr<Button> close_;
  std::shared_ptr<Button> send_;
  bool isAboutAProblem_ = false;
  bool isSending_ = false;
  // Lets a send that ends after the form is gone tell so.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
