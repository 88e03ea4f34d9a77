/*
 * Writes an Info.plist into each of the three Office bundles under the given applications folder
 * and registers each bundle whose plist was written with the simulated workspace. installOffice
 * walks the apps and calls writeInfo for each one. writeInfo builds the three bundle keys, encodes
 * them as XML through libplist for Excel or through PlistCodec's binary form for the others, and
 * moves the file into place by rename.
 */
#include "desktop/sim/InstallOffice.h"

#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "desktop/PlistCodec.h"
#include "engine/OfficeApp.h"

namespace velmora::desktop {

namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::pair<std::string, std::string>>;

// Puts every pair into a libplist dictionary as a string value and renders it as XML. The
// unique_ptr frees the dictionary on each return path, and the result is empty when libplist hands
// back no buffer.
std::string xmlPlist(const Texts& values) {
  const std::unique_ptr<void, decltype(&plist_free)> dictionary(plist_new_dict(), plist_free);
  for (const auto& [key, value] : values) {
    plist_dict_set_item(dictionary.get(), key.c_str(), plist_new_string(value.c_str()));
  }
  char* bytes = nullptr;
  std::uint32_t length = 0;
  // libplist allocates the output buffer, so it is released with std::free once it has been copied
  // into the string.
  plist_to_xml(dictionary.get(), &bytes, &length);
  std::string xml = bytes == nullptr ? std::string() : std::string(bytes, length);
  std::free(bytes);
  return xml;
}

bool writeInfo(OfficeApp app, const std::string& version, const fs::path& bundle) {
  const Texts values{
      {"CFBundleIdentifier", std::string(bundleIdentifier(app))},
      {"CFBundleName", "Microsoft " + std::string(appName(app))},
      {"CFBundleShortVersionString", version},
  };
  PropertyDictionary dictionary;
  for (const auto& [key, value] : values) {
    dictionary[key] = PropertyValue{value};
  }
  const std::string bytes =
      app == OfficeApp::excel ? xmlPlist(values) : PlistCodec::binary(dictionary);
  // Written beside and renamed into place, so that another run never reads half a file.
  const fs::path info = bundle / "Contents" / "Info.plist";
  // The process id keeps runs in different processes from sharing one side file; process 4242
  // writes "Info.plist.4242" before renaming it.
  const fs::path written = bundle / "Contents" / ("Info.plist." + std::to_string(getpid()));
  std::error_code error;
  fs::create_directories(info.parent_path(), error);
  {
    std::ofstream file(written, std::ios::binary);
    // A failed write or flush returns before the rename, so an existing Info.plist stays as it was
    // and the app is not registered.
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
      return false;
    }
  }
  fs::rename(written, info, error);
  return !error;
}

}  // namespace

void installOffice(SimulatedWorkspace& workspace, const fs::path& applications,
                   const std::string& version) {
  for (OfficeApp app : {OfficeApp::excel, OfficeApp::word, OfficeApp::powerPoint}) {
    const fs::path bundle = applications / ("Microsoft " + std::string(appName(app)) + ".app");
    // Only a bundle whose plist reached its place is made known to the workspace.
    if (writeInfo(app, version, bundle)) {
      workspace.install(std::string(bundleIdentifier(app)), bundle.string());
    }
  }
}

}  // namespace velmora::desktop
