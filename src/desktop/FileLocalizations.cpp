/*
 * Reads a bundle's localisations from its Resources folder. It lists the .lproj folders, finds a
 * resource inside one, picks the best localisation for a list of languages with ICU's
 * LocaleMatcher, walks folders, and reads string tables into a fresh string or into a
 * FlatStringTable's reused buffer. The preferred languages are the only state, guarded by mutex_;
 * every other method reads the file system afresh.
 */
#include "desktop/FileLocalizations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/localematcher.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "desktop/PropertyListStrings.h"

namespace velmora::desktop {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view lproj = ".lproj";

std::optional<fs::path> resourcesFolder(const fs::path& bundle) {
  // The three layouts are tried in this order and the first existing folder is used; an error
  // counts as absent.
  for (const char* inside : {"Contents/Resources", "Resources", "Versions/Current/Resources"}) {
    std::error_code error;
    const fs::path folder = bundle / inside;
    if (fs::is_directory(folder, error)) {
      return folder;
    }
  }
  return std::nullopt;
}

// The locale a localisation's folder stands for: "en_GB" and "pt-PT" as they are, and the old
// English names that some bundles still use.
std::optional<icu::Locale> localeOf(std::string name) {
  static const std::vector<std::pair<std::string_view, std::string_view>> oldNames{
      {"English", "en"}, {"German", "de"},  {"French", "fr"},    {"Dutch", "nl"},
      {"Italian", "it"}, {"Spanish", "es"}, {"Japanese", "ja"},  {"Swedish", "sv"},
      {"Danish", "da"},  {"Finnish", "fi"}, {"Norwegian", "nb"}, {"Portuguese", "pt"}};
  for (const auto& [old, code] : oldNames) {
    if (name == old) {
      name = code;
    }
  }
  // ICU's language tags use hyphens, so a folder named en_GB is matched as en-GB.
  std::replace(name.begin(), name.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(name, status);
  // A tag that parses without a language subtag is refused, so neither the matcher nor the
  // language loop gets such a locale.
  if (U_FAILURE(status) || locale.isBogus() || std::string_view(locale.getLanguage()).empty()) {
    return std::nullopt;
  }
  return locale;
}

std::optional<std::string> contentsOf(const fs::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                         &std::fclose);
  if (!stream) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, stream.get());
    bytes.append(buffer, read);
    // A short read means end of file or an error, and ferror below tells them apart.
    if (read < sizeof buffer) {
      break;
    }
  }
  if (std::ferror(stream.get())) {
    return std::nullopt;
  }
  return bytes;
}

// The whole file into `bytes`, whose room is reused from file to file.
bool readWhole(const fs::path& file, std::string& bytes) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  struct stat status {};
  std::size_t expected = 0;
  bool regular = false;
  if (::fstat(descriptor, &status) == 0) {
    regular = S_ISREG(status.st_mode);
    // A size of zero or less, or a failed fstat, leaves expected at 0, and the buffer then grows
    // by doubling.
    expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  }
  bytes.resize(expected + 1);  // one more byte, so that a file that grew is seen to go on
  std::size_t have = 0;
  while (true) {
    if (have == bytes.size()) {
      // E.g. a 100-byte file gets 101 bytes, reads 100 and stops as regular; had it grown to fill
      // all 101, the buffer doubles to 202 and reading goes on.
      bytes.resize(bytes.size() * 2);
    }
    const ::ssize_t got = ::read(descriptor, bytes.data() + have, bytes.size() - have);
    // A read cut short by a signal is retried rather than taken as the end.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got > 0) {
      have += static_cast<std::size_t>(got);
    }
    // A regular file gives less than was asked for only at its end.
    if (got <= 0 || (regular && have < bytes.size())) {
      ::close(descriptor);
      bytes.resize(have);
      // A read of zero is the end and succeeds; a negative read fails, leaving what was read so
      // far in bytes.
      return got >= 0;
    }
  }
}

}  // namespace

FileLocalizations::FileLocalizations(std::vector<std::string> preferredLanguages)
    : preferredLanguages_(std::move(preferredLanguages)) {}

void FileLocalizations::setPreferredLanguages(std::vector<std::string> languages) {
  std::lock_guard lock(mutex_);
  preferredLanguages_ = std::move(languages);
}

std::vector<std::string> FileLocalizations::preferredLanguages() const {
  std::lock_guard lock(mutex_);
  return preferredLanguages_;
}

std::vector<std::string> FileLocalizations::localizations(const fs::path& bundle) const {
  std::vector<std::string> found;
  const auto folder = resourcesFolder(bundle);
  if (!folder) {
    return found;
  }
  std::error_code error;
  // An iteration error ends the listing quietly with whatever was found.
  for (fs::directory_iterator item(*folder, error), end; !error && item != end;
       item.increment(error)) {
    const std::string name = item->path().filename().string();
    std::error_code kindError;
    // A bare ".lproj" is skipped, as no name would remain.
    if (name.size() > lproj.size() && name.ends_with(lproj) && item->is_directory(kindError)) {
      found.push_back(name.substr(0, name.size() - lproj.size()));
    }
  }
  // Sorting makes the list independent of the directory's order.
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<fs::path> FileLocalizations::resource(const fs::path& bundle, std::string_view name,
                                                    std::string_view type,
                                                    std::string_view localization) const {
  const auto folder = resourcesFolder(bundle);
  if (!folder || name.empty() || localization.empty()) {
    return std::nullopt;
  }
  std::string fileName(name);
  if (!type.empty()) {
    fileName += ".";
    fileName += type;
  }
  // E.g. name Localizable, type strings and localisation de give
  // Resources/de.lproj/Localizable.strings.
  const fs::path file = *folder / (std::string(localization) + std::string(lproj)) / fileName;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    return std::nullopt;
  }
  return file;
}

std::vector<std::string> FileLocalizations::preferredLocalizations(
    const std::vector<std::string>& available, const std::vector<std::string>& languages) const {
  icu::LocaleMatcher::Builder builder;
  std::vector<std::size_t> supportedAt;  // the matcher's index → the index in `available`
  for (std::size_t i = 0; i < available.size(); ++i) {
    if (auto locale = localeOf(available[i])) {
      builder.addSupportedLocale(*locale);
      supportedAt.push_back(i);
    }
  }
  // Without a default, a language that matches nothing gets a negative index, so the loop tries
  // the next preferred language instead of falling back.
  builder.setNoDefaultLocale();
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocaleMatcher matcher = builder.build(status);
  if (U_FAILURE(status)) {
    return {};
  }
  for (const std::string& language : languages) {
    const auto desired = localeOf(language);
    if (!desired) {
      continue;
    }
    const auto result = matcher.getBestMatchResult(*desired, status);
    if (U_FAILURE(status)) {
      return {};
    }
    // The first preferred language with a match decides; the result holds one name, or none.
    const std::int32_t index = result.getSupportedIndex();
    if (index >= 0 && static_cast<std::size_t>(index) < supportedAt.size()) {
      return {available[supportedAt[static_cast<std::size_t>(index)]]};
    }
  }
  return {};
}

bool FileLocalizations::walk(
    const fs::path& folder,
    const std::function<bool(const fs::path&, bool isFolder)>& visit) const {
  std::error_code error;
  fs::recursive_directory_iterator item(folder, fs::directory_options::skip_permission_denied,
                                        error);
  if (error) {
    return false;
  }
  for (const fs::recursive_directory_iterator end; item != end; item.increment(error)) {
    // An error mid-walk ends it, yet the walk returns true; only a folder that cannot be opened
    // returns false.
    if (error) {
      break;
    }
    std::error_code kindError;
    // A symlink to a folder is reported as not a folder.
    const bool isFolder = item->is_directory(kindError) && !item->is_symlink(kindError);
    // visit returning false skips a folder's contents; for a file it has no effect.
    if (!visit(item->path(), isFolder) && isFolder) {
      item.disable_recursion_pending();
    }
  }
  return true;
}

std::optional<StringTable> FileLocalizations::stringTable(const fs::path& file) const {
  // A new string is read on each call, unlike readStrings, which reuses the table's buffer.
  const auto bytes = contentsOf(file);
  if (!bytes) {
    return std::nullopt;
  }
  return readStringTable(*bytes);
}

bool FileLocalizations::readStrings(const fs::path& file, FlatStringTable& table) const {
  // After a failed read the table is cleared, so no part of the file is parsed.
  if (!readWhole(file, table.bytes())) {
    table.clear();
    return false;
  }
  return readStringsInto(table);
}

}  // namespace velmora::desktop
