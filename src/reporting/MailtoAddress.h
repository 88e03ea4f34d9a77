#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A "mailto" address for a message to the recipient with the subject and body, every character
// of them that an address may not hold as it is percent-encoded (line breaks as "%0D%0A"), so
// that the mail program gets them as written.
std::string mailtoAddress(std::string_view recipient, std::string_view subject,
                          std::string_view body);

}  // namespace velmora
