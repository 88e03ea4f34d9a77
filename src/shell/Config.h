#pragma once

#include <string>
#include <string_view>

namespace velmora::Config {

// The maker's addresses, fixed when the program is built (CMake cache variables VELMORA_SITE,
// VELMORA_SERVICE and VELMORA_SUPPORT_ADDRESS). Each is made once, on first use; a site or
// service text that is not an https address stops the program there.

// The https address of the site's root, without a final "/".
const std::string& site();
// The https base address under which "usage" and "feedback" are posted.
const std::string& service();
// The support e-mail address.
const std::string& supportAddress();

// The text, after stopping the program unless it is an https address (and, for a site's root,
// does not end with "/"). What the three values above are made with.
std::string checkedSite(std::string_view text);
std::string checkedService(std::string_view text);

}  // namespace velmora::Config
