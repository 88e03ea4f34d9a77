/*
 * Runs one feedback form: a message field with a character counter, an optional reply address, a
 * box for including version texts, and Send, Cancel and e-mail buttons. Every edit and toggle
 * calls render, which recomputes the counter, the colors, the reply hint and whether Send is
 * enabled from the controls' current state. sendMessage copies the fields, marks a send under way
 * and spawns deliver. deliver awaits Feedback::send and, while its liveness flag holds, passes the
 * result to showOutcome. After a failed send, the e-mail button opens a mailto address with the
 * same text instead.
 */
#include "reporting/FeedbackWindow.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/UnicodeText.h"
#include "reporting/MailtoAddress.h"

namespace velmora {

namespace {

const Font smallFont{11, FontWeight::regular};

// The 480-point form is the 440-point rows plus the 20-point insets on each side.
constexpr double kFormWidth = 480;
constexpr double kRowWidth = 440;
constexpr double kSectionSpacing = 14;

bool matchesAddressPattern(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const auto pattern = icu::UnicodeString::fromUTF8("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
  const std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, status));
  if (U_FAILURE(status)) {
    return false;
  }
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status)) {
    return false;
  }
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace

// build makes every control. render is first called from show, after buttonRow has made the
// buttons it touches.
FeedbackWindow::FeedbackWindow(Services services) : services_(std::move(services)) {
  build();
}

FeedbackWindow::~FeedbackWindow() {
  *alive_ = false;
}

void FeedbackWindow::build() {
  WindowSystem& windows = services_.windows;
  WindowOptions options;
  options.contentRect = {0, 0, kFormWidth, 400};
  options.style = windowStyle::titled | windowStyle::closable;
  options.backgroundColor = SystemColor::windowBackground;
  // The 400-point height is only a start: fitToContent at the end of build and in render sizes the
  // window to the form.
  window_ = windows.makeWindow(options);
  window_->setTitle("Send Feedback");

  auto [scroll, text] = windows.makeScrollableTextView();
  message_ = text;
  messageScroll_ = scroll;
  message_->setFont(Font{13, FontWeight::regular});
  message_->setRichText(false);
  message_->setAllowsUndo(true);
  message_->setTextContainerInset({4, 6});
  // Each keystroke re-renders, so the counter and the Send button follow the text without a
  // separate check.
  message_->setOnChange([this] { render(); });
  messageScroll_->setBezelBorder(true);
  messageScroll_->setFixedWidth(kRowWidth);
  messageScroll_->setFixedHeight(120);

  counter_ = windows.makeLabel("");
  counter_->setFont(smallFont);
  counter_->setTextColor(SystemColor::secondaryLabel);

  address_ = windows.makeTextField();
  address_->setPlaceholder("name@example.com");
  address_->setOnChange([this] { render(); });
  address_->setFixedWidth(kRowWidth);

  replyHint_ = windows.makeWrappingLabel(
      "It sounds like something is not working. With your e-mail address the seller can write "
      "back and help; without one there is no way to reply.");
  replyHint_->setFont(smallFont);
  replyHint_->setFixedWidth(kRowWidth);

  includeVersions_ =
      windows.makeButton(ButtonKind::checkbox, "Include the versions of Velmora, macOS and Office");
  // On by default, so versions go out unless the user unticks the box.
  includeVersions_->setOn(true);
  includeVersions_->setAction([this] { render(); });

  versions_ = windows.makeWrappingLabel("");
  versions_->setSelectable(true);
  versions_->setFont(Font{11, FontWeight::regular, true});
  versions_->setTextColor(SystemColor::secondaryLabel);
  versions_->setFixedWidth(kRowWidth);

  auto privacy = windows.makeWrappingLabel(
      "Nothing you type in Excel, Word or PowerPoint is sent, and no file.");
  privacy->setFont(smallFont);
  privacy->setTextColor(SystemColor::secondaryLabel);

  status_ = windows.makeWrappingLabel("");
  status_->setFixedWidth(kRowWidth);

  auto addressStack = windows.makeStackView(StackOrientation::vertical);
  addressStack->setAlignment(StackAlignment::leading);
  addressStack->setSpacing(4);
  addressStack->setFixedWidth(kRowWidth);
  addressStack->addArrangedSubview(address_);
  addressStack->addArrangedSubview(replyHint_);

  auto form = windows.makeStackView(StackOrientation::vertical);
  form->setAlignment(StackAlignment::leading);
  form->setSpacing(6);
  form->setEdgeInsets({20, 20, 20, 20});
  form->setFixedWidth(kFormWidth);
  form->addArrangedSubview(windows.makeLabel("Your message"));
  form->addArrangedSubview(messageScroll_);
  form->addArrangedSubview(counter_);
  // Custom spacing after the counter, the address block and the status line sets these groups 14
  // points apart instead of the usual 6.
  form->setCustomSpacing(kSectionSpacing, *counter_);
  form->addArrangedSubview(windows.makeLabel("Your e-mail address, if you would like an answer"));
  form->addArrangedSubview(addressStack);
  form->setCustomSpacing(kSectionSpacing, *addressStack);
  form->addArrangedSubview(includeVersions_);
  form->addArrangedSubview(versions_);
  form->addArrangedSubview(privacy);
  form->addArrangedSubview(status_);
  form->setCustomSpacing(kSectionSpacing, *status_);
  // buttonRow also creates email_, close_ and send_, which render, show and sendMessage use.
  form->addArrangedSubview(buttonRow());
  window_->setContentView(form);
  window_->fitToContent();
}

std::shared_ptr<StackView> FeedbackWindow::buttonRow() {
  WindowSystem& windows = services_.windows;
  email_ = windows.makeButton(ButtonKind::push, "Send by E-mail Instead\u2026");
  email_->setAction([this] { writeEmail(); });
  close_ = windows.makeButton(ButtonKind::push, "Cancel");
  // Escape triggers Cancel and Return triggers Send, which still passes through sendMessage's
  // checks.
  close_->setKeyEquivalent(KeyEquivalent::escape);
  close_->setAction([this] { closeWindow(); });
  send_ = windows.makeButton(ButtonKind::push, "Send");
  send_->setBezelStyle(BezelStyle::rounded);
  send_->setKeyEquivalent(KeyEquivalent::returnKey);
  send_->setAction([this] { sendMessage(); });

  auto row = windows.makeStackView(StackOrientation::horizontal);
  row->setFixedWidth(kRowWidth);
  // The stretching spacer pushes Cancel and Send to the right and leaves the e-mail button on the
  // left.
  auto spare = std::make_shared<View>();
  spare->setStretches(true);
  row->addArrangedSubview(email_);
  row->addArrangedSubview(spare);
  row->addArrangedSubview(close_);
  row->addArrangedSubview(send_);
  return row;
}

void FeedbackWindow::show(bool aboutAProblem) {
  isAboutAProblem_ = aboutAProblem;
  // A window already on screen keeps its status and buttons; only a hidden one is reset. The
  // message text is kept in both cases.
  const bool fresh = !window_->isVisible();
  if (fresh) {
    status_->setText("");
    email_->setHidden(true);
    close_->setTitle("Cancel");
  }
  render();
  if (fresh) {
    window_->center();
  }
  // Brings the program to the front even when another is active, then puts the cursor in the
  // message.
  services_.windows.activateIgnoringOtherApps();
  window_->makeKeyAndOrderFront();
  window_->makeFirstResponder(message_.get());
}

// Empty when the box is off; otherwise read anew on each call.
std::string FeedbackWindow::versionsText() const {
  return includeVersions_->isOn() ? Feedback::versions(services_.sources) : std::string();
}

bool FeedbackWindow::addressIsFine() const {
  // The address is optional, so an empty field is fine; otherwise it must match the pattern.
  return address_->text().empty() || matchesAddressPattern(address_->text());
}

void FeedbackWindow::render() {
  const std::string& text = message_->text();
  const std::size_t count = characterCount(text);
  // Versions are recomputed on every render, which loads each Office bundle again.
  versions_->setText(includeVersions_->isOn() ? Feedback::versions(services_.sources)
                                              : "Not included.");
  counter_->setText(std::to_string(count) + " of " + std::to_string(characterLimit) +
                    " characters");
  // Exactly the limit is allowed; one character past it turns the counter red and, below, disables
  // Send.
  counter_->setTextColor(count <= characterLimit ? SystemColor::secondaryLabel
                                                 : SystemColor::systemRed);
  const bool addressFine = addressIsFine();
  // A send under way keeps Send disabled, whatever the fields allow, so that one message does not
  // go out twice.
  send_->setEnabled(!isSending_ && !trimmingWhitespace(text).empty() && count <= characterLimit &&
                    addressFine);
  address_->setTextColor(addressFine ? SystemColor::label : SystemColor::systemRed);
  // The hint shows only while the address is empty and the window was opened about a problem or
  // the text reads like one.
  replyHint_->setHidden(
      !(address_->text().empty() && (isAboutAProblem_ || Feedback::soundsLikeProblem(text))));
  // The hint and status lines change the form's height, so the window is refitted each time.
  window_->fitToContent();
}

void FeedbackWindow::sendMessage() {
  // Return and the button both end here. A call while sending, or while the fields are not
  // acceptable, does nothing.
  if (isSending_ || !send_->isEnabled()) {
    return;
  }
  // The fields are copied before the send starts, so edits made while it runs do not change what
  // goes out. The message is trimmed of surrounding white space.
  std::string text(trimmingWhitespace(message_->text()));
  std::string replyTo = address_->text();
  std::string versions = versionsText();
  isSending_ = true;
  send_->setEnabled(false);
  email_->setHidden(true);
  status_->setText("Sending\u2026");
  status_->setTextColor(SystemColor::label);
  window_->fitToContent();
  spawn(deliver(std::move(text), std::move(replyTo), std::move(versions)));
}

Task<void> FeedbackWindow::deliver(std::string text, std::string replyTo, std::string versions) {
  // deliver holds only a weak reference, so it does not keep alive_ alive. An outcome that arrives
  // after the flag has expired is dropped instead of reaching the controls.
  const std::weak_ptr<bool> alive = alive_;
  // The kind is always empty from this form.
  Task<bool> sending = Feedback::send(services_.sources, std::move(text), std::move(replyTo),
                                      std::move(versions), std::string());
  const bool delivered = co_await std::move(sending);
  if (!alive.expired()) {
    showOutcome(delivered);
  }
}

void FeedbackWindow::showOutcome(bool delivered) {
  isSending_ = false;
  if (delivered) {
    // Clearing the message lets the render below disable Send, since the text is now empty.
    message_->setText("");
    status_->setText("Thank you. Your feedback was sent.");
    status_->setTextColor(SystemColor::label);
    close_->setTitle("Close");
  } else {
    // The text stays, so the user can retry Send or use the e-mail button shown here.
    status_->setText(
        "The feedback could not be sent. Check your connection and try again in a minute, or "
        "send it by e-mail to " +
        services_.supportAddress + ".");
    status_->setTextColor(SystemColor::systemRed);
    email_->setHidden(false);
  }
  // isSending_ is false again, so render may re-enable Send.
  render();
}

void FeedbackWindow::writeEmail() {
  std::string body(trimmingWhitespace(message_->text()));
  const std::string versions = versionsText();
  if (!versions.empty()) {
    // A blank line separates the message from the versions.
    body += "\n\n" + versions;
  }
  // Without an address opener, the button does nothing.
  if (services_.openAddress) {
    services_.openAddress(mailtoAddress(services_.supportAddress, "Velmora feedback", body));
  }
}

void FeedbackWindow::closeWindow() {
  // Hides the window without destroying it. The next show finds it hidden and resets the status
  // and buttons, but the message stays.
  window_->orderOut();
}

}  // namespace velmora
