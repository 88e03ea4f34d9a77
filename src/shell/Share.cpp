/*
 * Makes the share link on first use and shows the sharing picker with the share text and that
 * link, under a status bar button.
 */
#include "shell/Share.h"

#include "shell/Config.h"

namespace velmora::Share {

const std::string& link() {
  static const std::string value = Config::site() + "/?ref=share";
  return value;
}

void show(StatusBarButton& below, Application& application, SharingPicker& picker) {
  application.activateIgnoringOtherApps();
  picker.show({{SharedItem::Kind::text, text}, {SharedItem::Kind::address, link()}}, below);
}

}  // namespace velmora::Share
