#pragma once

#include <string>

#include "platform/Application.h"
#include "platform/SharingPicker.h"
#include "platform/StatusBar.h"

namespace velmora::Share {

// The site's share link: the site's address followed by "/?ref=share". Made once.
const std::string& link();

// The short text that goes with the link.
inline constexpr const char* text =
    "Velmora brings the Windows Alt-key shortcuts to Excel, Word and PowerPoint on the Mac.";

// Activates the application and shows the sharing picker with the text and the link, below the
// button.
void show(StatusBarButton& below, Application& application, SharingPicker& picker);

}  // namespace velmora::Share
