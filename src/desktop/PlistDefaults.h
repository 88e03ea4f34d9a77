#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/UserDefaults.h"

namespace velmora::desktop {

// User defaults kept in a binary property-list file, one per program domain:
// <folder>/<domain>.plist. The file is read once when the store is made; each change rewrites it
// whole through a new file that is flushed to disk and then renamed over the old one, so that a
// crash or a full disk mid-write leaves the previous file as it was. A file that cannot be read as
// a dictionary is renamed to <domain>.plist.unreadable and the store starts empty.
//
// Values read back are those a relaunch reads: dates to the millisecond (clamped to the years 1933
// to 2069 that the file's date field can hold), texts as valid UTF-8 (an ill-formed sequence
// becomes U+FFFD) ending before any NUL character.
class PlistDefaults final : public UserDefaults {
 public:
  PlistDefaults(std::filesystem::path folder, std::string domain);

  // The user's configuration folder for the program: $XDG_CONFIG_HOME/velmora when that is an
  // absolute path, else $HOME/.config/velmora.
  static std::filesystem::path standardFolder();

  std::optional<PropertyValue> object(std::string_view key) const override;
  void set(std::string_view key, PropertyValue value) override;
  void remove(std::string_view key) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void save() const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  PropertyDictionary values_;
};

}  // namespace velmora::desktop
