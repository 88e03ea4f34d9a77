#include "engine/ExcelNames.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "engine/Accessibility.h"
#include "engine/Ribbon.h"
#include "engine/UnicodeText.h"
#include "tables/Shortcuts.h"

namespace velmora::ExcelNames {
namespace {

struct Known {
  std::optional<std::chrono::system_clock::time_point> started;
  NameMap names;
};

// The module's state; touched only on the session queue.
struct State {
  NameMap british;
  ProcessId readFor = 0;
  std::map<ProcessId, Known> known;
  std::vector<std::string> unrecognised;
};

State& state() {
  static State state;
  return state;
}

const std::string_view frameworkInBundle = "Contents/Frameworks/mso40ui.framework";
const std::string_view britishFolder = "en_GB.lproj";

bool isInvisible(UChar32 c) {
  return c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2068 || c == 0x2069;
}

// Unicode space separators and the tab; line breaks are not trimmed.
bool isTrimmedSpace(UChar32 c) {
  return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// Counts of British spellings under one local spelling.
using Counts = std::unordered_map<std::string, int>;
using Tally = std::unordered_map<std::string, Counts>;

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void removeAll(std::string& text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

// The text without its parenthesised accelerators, "(&F)"; unchanged when it has none.
std::string withoutAccelerators(const std::string& text) {
  if (text.find("(&") == std::string::npos) {
    return text;  // nothing to match: spare the expression
  }
  static const icu::RegexPattern* pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    return icu::RegexPattern::compile(icu::UnicodeString(u"\\(&\\w\\)"), where, status);
  }();
  if (pattern == nullptr) {
    return text;
  }
  UErrorCode status = U_ZERO_ERROR;
  const auto source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(source, status));
  if (U_FAILURE(status) || !matcher) {
    return text;
  }
  const icu::UnicodeString stripped = matcher->replaceAll(icu::UnicodeString(), status);
  if (U_FAILURE(status)) {
    return text;
  }
  std::string out;
  stripped.toUTF8String(out);
  return out;
}

bool endsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// One variant made into what the screen shows: "&&" is one ampersand and any other "&" marks an
// accelerator, "%@" is the application's name.
std::string cleaned(std::string variant, std::string_view appName) {
  if (variant.find('&') != std::string::npos) {
    replaceAll(variant, "&&", std::string_view("\0", 1));
    removeAll(variant, '&');
    std::replace(variant.begin(), variant.end(), '\0', '&');
  }
  std::replace(variant.begin(), variant.end(), '\n', ' ');
  if (variant.find("%@") != std::string::npos) {
    replaceAll(variant, "%@", appName);
  }
  return plain(variant);
}

std::pair<std::string, std::string> firstTwoTitles(const std::vector<Element>& tabs) {
  auto titleOf = [](const Element& tab) {
    auto title = attribute<std::string>(tab, ax::title);
    if (title && !title->empty()) {
      return *title;
    }
    return attribute<std::string>(tab, ax::description).value_or("");
  };
  return {titleOf(tabs[0]), titleOf(tabs[1])};
}

// Whether a localisation's "tbbtn" table gives the two titles as its first two tabs'.
bool showsTitles(const std::filesystem::path& framework, const std::string& localization,
                 const std::pair<std::string, std::string>& titles, std::string_view appName,
                 const Localizations& localizations) {
  const StringTable table =
      strings(localizations.resource(framework, "tbbtn", "strings", localization), localizations);
  std::vector<std::string> shown;
  for (const std::string& key : firstTabKeys) {
    const auto found = table.find(key);
    shown.push_back(spellings(found == table.end() ? "" : found->second, appName).front());
  }
  return sameText(shown[0], titles.first) && sameText(shown[1], titles.second);
}

std::vector<std::string> orderedByCount(const Counts& counts) {
  std::vector<std::pair<std::string, int>> ordered(counts.begin(), counts.end());
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  std::vector<std::string> names;
  names.reserve(ordered.size());
  for (auto& [name, count] : ordered) {
    names.push_back(std::move(name));
  }
  return names;
}

// Counts the pairings of one string file with its British twin.
void countPairs(const StringTable& local, const StringTable& british,
                const std::unordered_set<std::string>& wanted, std::string_view appName,
                Tally& alternatives, Tally& plainTally) {
  for (const auto& [key, britishValue] : british) {
    std::vector<std::string> britishSpellings;
    for (std::string& spelling : spellings(britishValue, appName)) {
      std::string name = composed(spelling);
      if (wanted.count(name) != 0) {
        britishSpellings.push_back(std::move(name));
      }
    }
    if (britishSpellings.empty()) {
      continue;
    }
    const auto localValue = local.find(key);
    if (localValue == local.end()) {
      continue;
    }
    const std::string_view beforeDouble =
        std::string_view(britishValue).substr(0, britishValue.find("||"));
    Tally& tally = beforeDouble.find('|') != std::string_view::npos ? alternatives : plainTally;
    for (const std::string& localSpelling : spellings(localValue->second, appName)) {
      if (localSpelling.empty()) {
        continue;
      }
      Counts& counts = tally[composed(localSpelling)];
      for (const std::string& name : britishSpellings) {
        ++counts[name];
      }
    }
  }
}

std::string extensionOf(const std::filesystem::path& path) {
  return path.extension().string();
}

}  // namespace

// One pass over the text, without a list of its scalars: plain() runs on every text of every
// string file of the bundle.
std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t keptEnd = 0;  // the end of the last scalar that is not a space
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (isInvisible(c)) {
      continue;
    }
    const bool space = c < 0x80 ? c == ' ' || c == '\t' : c == 0xA0 || isTrimmedSpace(c);
    if (space && out.empty()) {
      continue;  // leading
    }
    if (c == 0xA0) {
      out.push_back(' ');
    } else {
      out.append(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(i - begin)));
    }
    if (!space) {
      keptEnd = out.size();
    }
  }
  out.resize(keptEnd);
  return out;
}

std::vector<std::string> spellings(std::string_view text, std::string_view appName) {
  const std::string main(text.substr(0, text.find('|')));
  std::vector<std::string> variants;
  if (std::string stripped = withoutAccelerators(main); stripped != main) {
    variants = {std::move(stripped), main};
  } else {
    variants = {main};
  }
  std::vector<std::string> out;
  for (std::string& variant : variants) {
    std::string clean = cleaned(std::move(variant), appName);
    std::optional<std::string> shortened;
    for (std::string_view ellipsis : {std::string_view("..."), std::string_view("\u2026")}) {
      if (endsWith(clean, ellipsis)) {
        shortened = plain(std::string_view(clean).substr(0, clean.size() - ellipsis.size()));
        break;
      }
    }
    out.push_back(std::move(clean));
    if (shortened) {
      out.push_back(std::move(*shortened));
    }
  }
  return out;
}

StringTable strings(const std::optional<std::filesystem::path>& file,
                    const Localizations& localizations) {
  if (!file) {
    return {};
  }
  return localizations.stringTable(*file).value_or(StringTable{});
}

std::vector<std::string> languages(const std::filesystem::path& bundle,
                                   const std::pair<std::string, std::string>& titles,
                                   std::string_view appName, const Localizations& localizations) {
  const std::filesystem::path framework = bundle / frameworkInBundle;
  const std::vector<std::string> available = localizations.localizations(framework);
  std::vector<std::string> candidates;
  for (const std::string& language : localizations.preferredLanguages()) {
    for (std::string& localization : localizations.preferredLocalizations(available, {language})) {
      candidates.push_back(std::move(localization));
    }
  }
  for (const std::string& candidate : candidates) {
    if (showsTitles(framework, candidate, titles, appName, localizations)) {
      return {candidate};
    }
  }
  std::vector<std::string> showing;
  for (const std::string& localization : available) {
    if (showsTitles(framework, localization, titles, appName, localizations)) {
      showing.push_back(localization);
    }
  }
  return showing;
}

NameMap names(const std::vector<std::string>& languages, const std::filesystem::path& bundle,
              const std::set<std::string>& wanted, std::string_view appName,
              const Localizations& localizations) {
  std::unordered_set<std::string> wantedNames;
  for (const std::string& name : wanted) {
    wantedNames.insert(composed(name));
  }
  auto isLanguage = [&](const std::filesystem::path& folder) {
    const std::string stem = folder.stem().string();
    return std::find(languages.begin(), languages.end(), stem) != languages.end();
  };
  Tally alternatives;
  Tally plainTally;
  localizations.walk(bundle, [&](const std::filesystem::path& item, bool) {
    if (extensionOf(item) == ".lproj") {
      return isLanguage(item);
    }
    const std::filesystem::path folder = item.parent_path();
    if (extensionOf(item) != ".strings" || extensionOf(folder) != ".lproj") {
      return true;
    }
    const StringTable local = strings(item, localizations);
    const StringTable british =
        strings(folder.parent_path() / britishFolder / item.filename(), localizations);
    countPairs(local, british, wantedNames, appName, alternatives, plainTally);
    return true;
  });
  for (auto& [spelling, counts] : plainTally) {
    alternatives.insert_or_assign(spelling, std::move(counts));
  }
  NameMap map;
  for (const auto& [spelling, counts] : alternatives) {
    map.emplace(spelling, orderedByCount(counts));
  }
  return map;
}

void read(ProcessId pid, const Element& application, const std::set<std::string>* wanted,
          std::string_view appName, const Sources& sources) {
  State& s = state();
  if (pid == s.readFor) {
    return;
  }
  const auto running = sources.workspace.runningApplication(pid);
  if (!running || !running->bundleFolder) {
    return;
  }
  if (const auto found = s.known.find(pid);
      found != s.known.end() && found->second.started == running->launchDate) {
    s.british = found->second.names;
    s.readFor = pid;
    return;
  }
  const std::vector<Element> tabs = Ribbon{application}.tabs();
  if (tabs.size() < 2) {
    return;
  }
  const auto titles = firstTwoTitles(tabs);
  if (s.unrecognised == std::vector<std::string>{titles.first, titles.second}) {
    return;
  }
  s.british.clear();
  const std::filesystem::path& bundle = *running->bundleFolder;
  const std::vector<std::string> found = languages(bundle, titles, appName, sources.localizations);
  if (found.empty()) {
    s.readFor = 0;
    s.unrecognised = {titles.first, titles.second};
    return;
  }
  s.readFor = pid;
  s.unrecognised.clear();
  const bool showsTableNames = std::any_of(found.begin(), found.end(), [](const auto& language) {
    return std::find(tableLanguages.begin(), tableLanguages.end(), language) !=
           tableLanguages.end();
  });
  if (!showsTableNames) {
    s.british =
        names(found, bundle, wanted ? *wanted : namesInTables(), appName, sources.localizations);
  }
  const std::vector<RunningApplication> stillRunning = sources.workspace.runningApplications();
  std::erase_if(s.known, [&](const auto& entry) {
    return std::none_of(stillRunning.begin(), stillRunning.end(),
                        [&](const RunningApplication& app) { return app.pid == entry.first; });
  });
  s.known.insert_or_assign(pid, Known{running->launchDate, s.british});
}

std::optional<std::vector<std::string>> names(std::string_view text) {
  const NameMap& map = state().british;
  if (map.empty()) {
    return std::nullopt;
  }
  if (auto found = map.find(composed(plain(text))); found != map.end()) {
    return found->second;
  }
  return std::nullopt;
}

const NameMap& british() {
  return state().british;
}

ProcessId readFor() {
  return state().readFor;
}

const std::vector<std::string>& unrecognised() {
  return state().unrecognised;
}

void putInForce(NameMap map) {
  NameMap keyed;
  for (auto& [key, value] : map) {
    keyed.emplace(composed(key), std::move(value));
  }
  state().british = std::move(keyed);
}

void forget() {
  state() = State{};
}

}  // namespace velmora::ExcelNames
