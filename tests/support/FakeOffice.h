#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "support/EventLog.h"

namespace velmora::testing {

class FakeNode;

// Just enough of one Office window for the controller's checks: where the keyboard is (a cell of
// the document, a text field, the ribbon or an open menu), a menu window that an Escape closes
// after a while, and a dialog. Focusing the document cell is logged as "NAME: focus document".
class FakeOffice {
 public:
  enum class Focus { document, textField, ribbon };

  FakeOffice(std::string name, const Clock& clock, EventLog& log);

  Focus focus = Focus::document;
  bool dialogOpen = false;
  // False: every read fails, as when the application does not answer in time.
  bool answers = true;

  // A menu window opens and takes the keyboard.
  void openMenu();
  // The menu goes after the delay (on the clock); the keyboard is then on the ribbon.
  void closeMenuAfter(std::chrono::nanoseconds delay);
  bool menuIsOpen() const;

  Element applicationElement() const;

 private:
  std::shared_ptr<FakeNode> node(std::string role, std::string subrole = {});
  static void adopt(const std::shared_ptr<FakeNode>& parent,
                    const std::shared_ptr<FakeNode>& child);
  std::shared_ptr<FakeNode> focusedNode() const;

  std::string name_;
  const Clock& clock_;
  EventLog& log_;
  bool menuOpen_ = false;
  std::optional<std::chrono::system_clock::time_point> menuClosesAt_;
  std::vector<std::shared_ptr<FakeNode>> nodes_;
  std::shared_ptr<FakeNode> app_, window_, tabGroup_, ribbonButton_, layoutArea_, cell_, textField_,
      menuWindow_, menuItem_, dialog_;
};

// The Accessibility service over fake Office windows, one per process; other processes have no
// elements. Records the time-out of every application element made.
class FakeOfficeAccessibility final : public Accessibility {
 public:
  FakeOfficeAccessibility(const Clock& clock, EventLog& log) : clock_(clock), log_(log) {}

  FakeOffice& add(ProcessId pid, std::string name);
  FakeOffice& office(ProcessId pid) { return *offices_.at(pid); }

  Element applicationElement(ProcessId pid, std::chrono::duration<double> timeout) override;
  bool isProcessTrusted(bool prompt) override {
    prompts += prompt ? 1 : 0;
    return trusted;
  }

  bool trusted = true;
  int prompts = 0;  // how often the check asked the user
  std::vector<double> timeouts;

 private:
  const Clock& clock_;
  EventLog& log_;
  std::map<ProcessId, std::unique_ptr<FakeOffice>> offices_;
};

}  // namespace velmora::testing
