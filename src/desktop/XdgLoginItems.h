#pragma once

#include <filesystem>
#include <string>

#include "platform/LoginItems.h"

namespace velmora::desktop {

// The main application as a login item, kept the way Linux desktops keep them: an XDG autostart
// entry, <configuration folder>/autostart/<name>.desktop, that runs the bundle's executable. An
// entry marked hidden stands for one that waits for the user's approval; the simulated desktop
// can make every registration wait so.
class XdgLoginItems final : public LoginItems {
 public:
  // `configFolder` is the user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
  XdgLoginItems(std::filesystem::path configFolder, std::string name,
                std::filesystem::path executable);

  // The user's configuration folder: $XDG_CONFIG_HOME when that is an absolute path, else
  // $HOME/.config.
  static std::filesystem::path standardConfigFolder();

  bool registerMainApp() override;
  bool unregisterMainApp() override;
  LoginItemStatus status() const override;

  void setRequiresApproval(bool waits) { requiresApproval_ = waits; }
  std::filesystem::path entry() const;

 private:
  std::filesystem::path configFolder_;
  std::string name_;
  std::filesystem::path executable_;
  bool requiresApproval_ = false;
};

}  // namespace velmora::desktop
