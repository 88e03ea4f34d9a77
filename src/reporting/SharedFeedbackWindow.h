#pragma once

#include <memory>

#include "reporting/FeedbackWindow.h"

namespace velmora {

// The run's one feedback form. It is made the first time it is asked for and kept for the run: a
// launch builds no window that the user may never open. Main thread only.
class SharedFeedbackWindow {
 public:
  explicit SharedFeedbackWindow(FeedbackWindow::Services services)
      : services_(std::move(services)) {}
  SharedFeedbackWindow(const SharedFeedbackWindow&) = delete;
  SharedFeedbackWindow& operator=(const SharedFeedbackWindow&) = delete;

  // The form, made now when it was never asked for.
  FeedbackWindow& shared() {
    if (!form_) {
      form_ = std::make_unique<FeedbackWindow>(services_);
    }
    return *form_;
  }
  // The form once it has been made; null before.
  FeedbackWindow* made() const { return form_.get(); }
  // What the form reads its versions from and sends through; other messages to the maker use
  // them too, without making the form.
  const FeedbackSources& sources() const { return services_.sources; }

 private:
  FeedbackWindow::Services services_;
  std::unique_ptr<FeedbackWindow> form_;
};

}  // namespace velmora
