#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/ViewController.h"
#include "shell/SettingsServices.h"

namespace velmora {

// The About tab: the icon, the name and version, the update check, and links to the site and to
// the feedback form. Main thread only.
class AboutPane final : public ViewController {
 public:
  explicit AboutPane(SettingsServices& services) : services_(services) {}

  // A borderless button in the link colour that runs the action.
  std::shared_ptr<Button> link(std::string title, std::function<void()> action) const;
  // Opens the maker's site in the default browser.
  void openSite();
  // Opens the feedback form, not about a problem.
  void sendFeedback();

 protected:
  std::shared_ptr<View> loadView() override;

 private:
  SettingsServices& services_;
};

}  // namespace velmora
