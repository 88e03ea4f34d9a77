/*
 * Gives the build-time site, service and support addresses as strings, each made once on its first
 * call. The site and service texts pass a precondition before they are kept; the #error lines stop
 * the build when a value is not defined.
 */
#include "shell/Config.h"

#include "platform/Precondition.h"
#include "platform/WebAddress.h"

#ifndef VELMORA_SITE
#error "VELMORA_SITE is set by the build"
#endif
#ifndef VELMORA_SERVICE
#error "VELMORA_SERVICE is set by the build"
#endif
#ifndef VELMORA_SUPPORT_ADDRESS
#error "VELMORA_SUPPORT_ADDRESS is set by the build"
#endif

namespace velmora::Config {

std::string checkedSite(std::string_view text) {
  // Both conditions must hold, so an https address ending in "/" is refused here even though
  // checkedService would accept it.
  precondition(isHttpsAddress(text) && !text.ends_with('/'),
               "the site address is an https address without a final \"/\"");
  return std::string(text);
}

std::string checkedService(std::string_view text) {
  precondition(isHttpsAddress(text), "the service address is an https address");
  return std::string(text);
}

const std::string& site() {
  // Checked at the first call only, so a bad value stops the program at that call rather than at
  // startup.
  static const std::string value = checkedSite(VELMORA_SITE);
  return value;
}

const std::string& service() {
  static const std::string value = checkedService(VELMORA_SERVICE);
  return value;
}

const std::string& supportAddress() {
  static const std::string value = VELMORA_SUPPORT_ADDRESS;
  return value;
}

}  // namespace velmora::Config
