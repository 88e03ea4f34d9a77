#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Localizations.h"
#include "platform/Workspace.h"

// Office shows its ribbon, menus and dialogs in the user's language while the tables name every
// control in British English. ExcelNames reads Office's own string tables from the bundle of the
// application in front, finds the language its ribbon shows, pairs every localised string with its
// British twin and keeps the map from on-screen names to table names. It serves Word and
// PowerPoint as well as Excel. Its state belongs to the session queue: nothing here may be called
// from another thread.
namespace velmora::ExcelNames {

using NameMap = std::map<std::string, std::vector<std::string>>;

// Where the names come from: the running applications and their bundles.
struct Sources {
  const Workspace& workspace;
  const Localizations& localizations;
};

// Localisations whose ribbon already shows the table names: no map is built for them.
inline const std::vector<std::string> tableLanguages{"en", "en_GB"};
// The keys, in Office's "tbbtn" table, of the titles of the ribbon's first two tabs.
inline const std::vector<std::string> firstTabKeys{"3150426898", "1032880995"};

// Puts the map of a process in force, building it at most once per launch of the process.
// `wanted` are the table names to look for; null: every name of Excel's tables.
void read(ProcessId pid, const Element& application, const std::set<std::string>* wanted,
          std::string_view appName, const Sources& sources);

// The table names the map in force holds for the text's plain form, most frequent first.
std::optional<std::vector<std::string>> names(std::string_view text);

// The localisations of the ribbon's language, for the two titles it shows: the one the user's
// preferred languages choose, else every one whose "tbbtn" table shows them; possibly none.
std::vector<std::string> languages(const std::filesystem::path& bundle,
                                   const std::pair<std::string, std::string>& titles,
                                   std::string_view appName, const Localizations& localizations);

// The map from the localised spellings of the languages' string files in the bundle to the
// wanted British names they stand for, the most often paired first.
NameMap names(const std::vector<std::string>& languages, const std::filesystem::path& bundle,
              const std::set<std::string>& wanted, std::string_view appName,
              const Localizations& localizations);

// The on-screen spellings of a text from a ".strings" file, the main one first; never empty.
std::vector<std::string> spellings(std::string_view text, std::string_view appName);

// The text values of a ".strings" file by key; empty for an absent or unreadable file.
StringTable strings(const std::optional<std::filesystem::path>& file,
                    const Localizations& localizations);

// The plain form of an on-screen name: invisible marks and isolates removed, no-break spaces read
// as spaces, white space trimmed at both ends.
std::string plain(std::string_view text);

// The map in force and the process it belongs to (0: none).
const NameMap& british();
ProcessId readFor();
// The tab titles whose language was not recognised at the last attempt.
const std::vector<std::string>& unrecognised();

// Puts a map in force by hand, for no process.
void putInForce(NameMap map);
// Forgets everything read: no map in force, nothing cached (tests start from here).
void forget();

}  // namespace velmora::ExcelNames
