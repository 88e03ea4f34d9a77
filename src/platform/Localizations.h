#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FlatStringTable.h"

namespace velmora {

// The text values of a property-list dictionary, by key.
using StringTable = std::unordered_map<std::string, std::string>;

// What an application bundle holds in other languages: its localisations, their resources and
// string tables, and which of them the platform would show the user.
class Localizations {
 public:
  virtual ~Localizations() = default;
  // The bundle's localisations ("de", "en_GB"), in the bundle's order; empty when the folder
  // cannot be opened as a bundle.
  virtual std::vector<std::string> localizations(const std::filesystem::path& bundle) const = 0;
  // The file of a resource ("tbbtn", "strings") in one localisation; absent when there is none.
  virtual std::optional<std::filesystem::path> resource(const std::filesystem::path& bundle,
                                                        std::string_view name,
                                                        std::string_view type,
                                                        std::string_view localization) const = 0;
  // Those of `available` that the platform would show to a user who prefers `languages`, best
  // first; empty when none suits.
  virtual std::vector<std::string> preferredLocalizations(
      const std::vector<std::string>& available,
      const std::vector<std::string>& languages) const = 0;
  // The user's preferred languages ("de-DE", "en-GB"), most preferred first.
  virtual std::vector<std::string> preferredLanguages() const = 0;

  // Walks every file and folder below `folder`, depth first, each folder before what it holds.
  // `visit` is told each item and whether it is a folder, and answers whether to go into it.
  // False when the folder cannot be read at all.
  virtual bool walk(
      const std::filesystem::path& folder,
      const std::function<bool(const std::filesystem::path&, bool isFolder)>& visit) const = 0;
  // The text values of a ".strings" property-list file; absent when the file is missing,
  // unreadable or holds no dictionary. Values of other types are left out.
  virtual std::optional<StringTable> stringTable(const std::filesystem::path& file) const = 0;
  // The same into a table that the caller reuses from file to file, so that reading many files
  // allocates next to nothing: false, and the table empty, when the file is missing, unreadable or
  // holds no dictionary. By default a copy of `stringTable`.
  virtual bool readStrings(const std::filesystem::path& file, FlatStringTable& table) const;
};

// A flat table's entries copied into a table of their own.
StringTable toStringTable(const FlatStringTable& table);
// Copies every text of `strings` into the flat table, as its entries.
void keepAll(FlatStringTable& table, const StringTable& strings);

}  // namespace velmora
