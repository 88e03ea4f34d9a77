#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/HeadlessWindow.h"
#include "platform/Alert.h"
#include "platform/StackView.h"

namespace velmora::desktop {

class HeadlessWindowSystem;

// An alert of the headless window system: while it runs, a window without a title bar holding
// the message in bold, the informative text, the accessory view and the buttons in a row at the
// right, the default one rightmost. A test or a script answers it through its window: clicking a
// button, or pressing Return or Escape there.
class HeadlessAlert final : public Alert {
 public:
  explicit HeadlessAlert(HeadlessWindowSystem& system);
  ~HeadlessAlert() override;
  HeadlessAlert(const HeadlessAlert&) = delete;
  HeadlessAlert& operator=(const HeadlessAlert&) = delete;

  const std::string& messageText() const override { return messageText_; }
  void setMessageText(std::string text) override { messageText_ = std::move(text); }
  const std::string& informativeText() const override { return informativeText_; }
  void setInformativeText(std::string text) override { informativeText_ = std::move(text); }
  std::shared_ptr<Button> addButton(std::string title) override;
  const std::vector<std::shared_ptr<Button>>& buttons() const override { return buttons_; }
  void setAccessoryView(std::shared_ptr<View> view) override { accessory_ = std::move(view); }
  View* accessoryView() const override { return accessory_.get(); }
  void runModal(std::function<void(ModalResponse)> returned) override;

  // Ends the alert while it runs, with no button pressed.
  void abort() { end(modalAbortResponse); }
  // Whether the alert is on screen, waiting for a button.
  bool isRunning() const { return static_cast<bool>(returned_); }
  // The alert's window; it exists once the alert has run.
  HeadlessWindow* window() const { return static_cast<HeadlessWindow*>(window_.get()); }

 private:
  std::shared_ptr<StackView> layOut();
  std::shared_ptr<StackView> buttonRow(double width);
  void end(ModalResponse response);

  HeadlessWindowSystem& system_;
  std::string messageText_;
  std::string informativeText_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::shared_ptr<View> accessory_;
  std::unique_ptr<Window> window_;
  std::function<void(ModalResponse)> returned_;
};

}  // namespace velmora::desktop
