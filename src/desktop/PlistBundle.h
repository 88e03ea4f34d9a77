#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

namespace velmora::desktop {

// An application bundle on disk: <folder>/Contents/Info.plist read once, in XML or binary form.
// A missing or unreadable Info.plist gives a bundle without values.
class PlistBundle final : public Bundle {
 public:
  explicit PlistBundle(std::filesystem::path folder);

  // The program's own bundle, found from its executable's path as the platform does: an
  // executable in <folder>/Contents/MacOS belongs to the bundle <folder>; any other executable's
  // bundle is the folder it lies in.
  static PlistBundle mainBundle(const std::filesystem::path& executable);
  // This process's executable (/proc/self/exe); empty when it cannot be read.
  static std::filesystem::path executablePath();

  std::string bundlePath() const override;
  std::optional<std::string> bundleIdentifier() const override;
  std::optional<PropertyValue> infoValue(std::string_view key) const override;

 private:
  std::filesystem::path folder_;
  PropertyDictionary info_;
};

// The dictionary of a property list in XML or binary form; absent for anything else.
std::optional<PropertyDictionary> readPropertyListDictionary(std::string_view bytes);

}  // namespace velmora::desktop
