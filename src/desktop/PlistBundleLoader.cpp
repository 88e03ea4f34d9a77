/*
 * Opens a folder as a PlistBundle, or gives null when it is not a directory or cannot be checked.
 */
#include "desktop/PlistBundleLoader.h"

#include <filesystem>
#include <system_error>

#include "desktop/PlistBundle.h"

namespace velmora::desktop {

std::unique_ptr<Bundle> PlistBundleLoader::load(const std::string& folder) const {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return nullptr;
  }
  return std::make_unique<PlistBundle>(folder);
}

}  // namespace velmora::desktop
