/*
 * Creates a private temporary applications folder, writes an Info.plist into each Office bundle in
 * it, and registers each written bundle with the simulated workspace. The folder's path is the
 * object's only state. The constructor does all the installing, while remove() and the destructor
 * delete the whole tree. When the folder cannot be made, the path stays empty and nothing is
 * written or registered.
 */
#include "desktop/sim/InstalledOffice.h"

#include <plist/plist.h>
#include <stdlib.h>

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

std::string xmlPlist(const Texts& values) {
  const std::unique_ptr<void, decltype(&plist_free)> dictionary(plist_new_dict(), plist_free);
  for (const auto& [key, value] : values) {
    plist_dict_set_item(dictionary.get(), key.c_str(), plist_new_string(value.c_str()));
  }
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(dictionary.get(), &bytes, &length);
  std::string xml = bytes == nullptr ? std::string() : std::string(bytes, length);
  std::free(bytes);
  return xml;
}

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so afterwards the pattern
// string holds the new folder's path. An unknown temp directory or a failed mkdtemp gives an empty
// path.
fs::path madeTemporaryFolder() {
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "velmora-applications-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) {
    return {};
  }
  return pattern;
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
  // Excel's XML is wrapped in an optional so both branches share a type; a binary result that
  // holds nothing makes writeInfo report failure.
  const std::optional<std::string> bytes =
      app == OfficeApp::excel ? std::optional(xmlPlist(values)) : PlistCodec::binary(dictionary);
  std::error_code error;
  fs::create_directories(bundle / "Contents", error);
  std::ofstream file(bundle / "Contents" / "Info.plist", std::ios::binary);
  // True only when there are bytes and the stream accepted all of them. The file is closed when
  // the function returns.
  return bytes && file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

}  // namespace

InstalledOffice::InstalledOffice(SimulatedWorkspace& workspace, const std::string& version)
    : folder_(madeTemporaryFolder()) {
  // With no folder, the loop is skipped, so the workspace learns of no bundle.
  if (folder_.empty()) {
    return;
  }
  for (OfficeApp app : {OfficeApp::excel, OfficeApp::word, OfficeApp::powerPoint}) {
    const fs::path bundle = folder_ / ("Microsoft " + std::string(appName(app)) + ".app");
    if (writeInfo(app, version, bundle)) {
      workspace.install(std::string(bundleIdentifier(app)), bundle.string());
    }
  }
}

InstalledOffice::~InstalledOffice() {
  remove();
}

void InstalledOffice::remove() {
  // An empty path is skipped so remove_all is never asked to delete it.
  if (!folder_.empty()) {
    std::error_code ignored;
    // Errors are ignored, so calling remove() and then destroying the object just finds nothing
    // left to delete on the second pass.
    fs::remove_all(folder_, ignored);
  }
}

}  // namespace velmora::desktop
