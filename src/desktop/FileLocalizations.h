#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/Localizations.h"

namespace velmora::desktop {

// Bundles and their localisations on the real file system, laid out as on a Mac: an application's
// resources in "Contents/Resources", a framework's in "Resources" or "Versions/Current/Resources",
// one "NAME.lproj" folder per localisation. The user's preferred languages are a setting of the
// desktop; ICU's locale matching picks the localisation for them.
class FileLocalizations final : public Localizations {
 public:
  explicit FileLocalizations(std::vector<std::string> preferredLanguages = {"en-GB"});

  void setPreferredLanguages(std::vector<std::string> languages);

  std::vector<std::string> localizations(const std::filesystem::path& bundle) const override;
  std::optional<std::filesystem::path> resource(const std::filesystem::path& bundle,
                                                std::string_view name, std::string_view type,
                                                std::string_view localization) const override;
  std::vector<std::string> preferredLocalizations(
      const std::vector<std::string>& available,
      const std::vector<std::string>& languages) const override;
  std::vector<std::string> preferredLanguages() const override;
  bool walk(
      const std::filesystem::path& folder,
      const std::function<bool(const std::filesystem::path&, bool isFolder)>& visit) const override;
  std::optional<StringTable> stringTable(const std::filesystem::path& file) const override;
  bool readStrings(const std::filesystem::path& file, FlatStringTable& table) const override;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> preferredLanguages_;
};

}  // namespace velmora::desktop
