#pragma once

#include <memory>
#include <string>

#include "platform/View.h"

namespace velmora {

// Owns a view that it builds the first time someone needs it, and keeps afterwards.
class ViewController {
 public:
  virtual ~ViewController() = default;

  // The view, built now when it was not yet.
  const std::shared_ptr<View>& view() {
    if (!view_) {
      view_ = loadView();
    }
    return view_;
  }
  bool isViewLoaded() const { return view_ != nullptr; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

 protected:
  ViewController() = default;
  // Builds the view; called once.
  virtual std::shared_ptr<View> loadView() = 0;

 private:
  std::shared_ptr<View> view_;
  std::string title_;
};

}  // namespace velmora
