/*
 * Builds the application's and the update framework's settings with every version text at its
 * largest possible length.
 */
#include "app/ProgramSettings.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/ProgramUsage.h"
#include "desktop/FeedUpdateFramework.h"
#include "shell/AppDelegate.h"

namespace velmora::app {

PropertyDictionary programSettingsAtLargest(const Bundle& mainBundle) {
  const std::string part = std::to_string(std::numeric_limits<std::uint32_t>::max());
  const std::string longestVersion = part + "." + part + "." + part;
  std::string version = mainBundle.infoText("CFBundleShortVersionString").value_or("");
  // The longest version is three maximal 32-bit numbers, 4294967295 each, making 32 characters
  // with the dots. A shorter bundle version is replaced by it, and a longer one is kept.
  if (version.size() < longestVersion.size()) {
    version = longestVersion;
  }
  PropertyDictionary settings =
      applicationSettingsAtLargest(version, largestSystemVersions(longestVersion));
  settings.merge(desktop::FeedUpdateFramework::settingsAtLargest(longestVersion));
  return settings;
}

}  // namespace velmora::app
