/*
 * Builds and keeps the map from the names an Office ribbon shows in the user's language to the
 * British names the tables use. `read` first finds the localisation whose "tbbtn" table matches
 * the ribbon's first two tab titles (`languages`). `names` then walks that localisation's
 * ".strings" files beside their en_GB twins. For each key, `countPairs` counts which wanted
 * British names (`WantedNames`) each local spelling stands for, in a `Tally`. The result lives in
 * one module-wide `State`, is cached per process and launch, and answers `names(text)` until
 * another process is read or `forget` resets everything.
 */
#include "engine/ExcelNames.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdint>

#include "engine/Accessibility.h"
#include "engine/Ribbon.h"
#include "engine/SpellingList.h"
#include "engine/UnicodeText.h"
#include "tables/Shortcuts.h"

namespace velmora::ExcelNames {
namespace {

// The map built for one process, with the launch date it was built for; two absent dates compare
// equal, so such a process keeps its map.
struct Known {
  std::optional<std::chrono::system_clock::time_point> started;
  NameMap names;
};

// The module's state; touched only on the session queue.
struct State {
  // The map `names(text)` answers from; empty when no map is in force.
  NameMap british;
  // The process whose map is in force, 0 when none; `read` compares it to decide whether to copy a
  // cached map in.
  ProcessId readFor = 0;
  // Maps by process, pruned to the running processes each time a new one is built.
  std::map<ProcessId, Known> known;
  // The two tab titles of the last failed language search, so that the same titles are not
  // searched again.
  std::vector<std::string> unrecognised;
};

// A function-local static, so the state is built on first use and `forget` can replace it whole.
State& state() {
  static State state;
  return state;
}

// The folder inside the application bundle whose localisations hold the "tbbtn" table.
const std::string_view frameworkInBundle = "Contents/Frameworks/mso40ui.framework";
const std::string_view britishFolder = "en_GB.lproj";

// The wanted names in composed form, looked up by view: every spelling of every British text
// of the bundle is looked up here.
class WantedNames {
 public:
  // The set gives the names sorted and without duplicates, so each composed name is stored once
  // unless two names compose alike.
  explicit WantedNames(const std::set<std::string>& names) {
    names_.reserve(names.size());  // the table holds views of these strings: they must not move
    for (const std::string& name : names) {
      names_.push_back(composed(name));
    }
    for (const std::string& name : names_) {
      // Each name is keyed by a view of its own stored copy, which is why `find` can hand out a
      // view whose address identifies the name.
      table_.set(name, name);
      seen_.set(signature(name));
    }
  }
  // The one stored copy of the name equal to the text: equal names give the same address.
  std::optional<std::string_view> find(std::string_view text) const {
    if (!seen_.test(signature(text))) {
      return std::nullopt;  // most texts are no name: their length and three bytes tell
    }
    return table_.find(text);
  }

 private:
  // The signature mixes the length with the first, middle and last bytes; `seen_` keeps one bit
  // per signature, so a clear bit proves the text is no name, while a set bit still needs the
  // table.
  static std::size_t signature(std::string_view text) {
    if (text.empty()) {
      return 0;
    }
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[i]));
    };
    const std::uint64_t mixed =
        (text.size() | byte(0) << 16 | byte(text.size() / 2) << 24 | byte(text.size() - 1) << 32) *
        0x9E3779B97F4A7C15ULL;
    // The top 16 bits of the product index the 65536 bits of `seen_`.
    return static_cast<std::size_t>(mixed >> 48);
  }

  std::vector<std::string> names_;
  FlatStringTable table_;
  std::bitset<1 << 16> seen_;
};

// Counts of British spellings (wanted names) under one local spelling; a local spelling stands
// for one or two names nearly always, so a list beats a table.
using Counts = std::vector<std::pair<std::string_view, int>>;

// Local spellings and their counts, found by open addressing: every pair of a wanted name looks
// its local spellings up here.
class Tally {
 public:
  // The counts of the spelling; new and empty the first time.
  Counts& operator[](std::string_view spelling) {
    // Grows before inserting once the table would be more than half full, so the probe below
    // always reaches an empty slot.
    if ((entries_.size() + 1) * 2 > slots_.size()) {
      grow();
    }
    const std::size_t mask = slots_.size() - 1;
    // Linear probing over a power-of-two table: the hash is masked to a slot and the search steps
    // one slot on, wrapping at the end.
    for (std::size_t slot = TextHash{}(spelling)&mask;; slot = (slot + 1) & mask) {
      const std::uint32_t index = slots_[slot];
      if (index == empty) {
        slots_[slot] = static_cast<std::uint32_t>(entries_.size());
        return entries_.emplace_back(std::string(spelling), Counts{}).second;
      }
      if (entries_[index].first == spelling) {
        return entries_[index].second;
      }
    }
  }
  bool contains(std::string_view spelling) const {
    if (slots_.empty()) {
      return false;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = TextHash{}(spelling)&mask;; slot = (slot + 1) & mask) {
      const std::uint32_t index = slots_[slot];
      if (index == empty) {
        return false;
      }
      if (entries_[index].first == spelling) {
        return true;
      }
    }
  }
  const std::vector<std::pair<std::string, Counts>>& entries() const { return entries_; }

 private:
  // Marks a free slot; every other slot value is an index into `entries_`.
  static constexpr std::uint32_t empty = 0xFFFFFFFF;

  // Doubles the slots (at least 64) and places every entry again, since its slot depends on the
  // mask; entries keep their indexes.
  void grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), empty);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      std::size_t slot = TextHash{}(entries_[index].first) & mask;
      while (slots_[slot] != empty) {
        slot = (slot + 1) & mask;
      }
      slots_[slot] = static_cast<std::uint32_t>(index);
    }
  }

  std::vector<std::uint32_t> slots_;
  std::vector<std::pair<std::string, Counts>> entries_;
};

// Takes the title of each of the first two tabs, or its description when the title is absent or
// empty; the caller must pass at least two tabs.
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
  // An absent or unreadable table gives an empty one, and then every key below is missing.
  const StringTable table =
      strings(localizations.resource(framework, "tbbtn", "strings", localization), localizations);
  std::vector<std::string> shown;
  for (const std::string& key : firstTabKeys) {
    const auto found = table.find(key);
    // A missing key is compared as the main spelling of the empty text.
    shown.push_back(spellings(found == table.end() ? "" : found->second, appName).front());
  }
  return sameText(shown[0], titles.first) && sameText(shown[1], titles.second);
}

// Most paired first, ties in name order: {Sum 2, Total 5, Add 2} gives Total, Add, Sum.
std::vector<std::string> orderedByCount(const Counts& counts) {
  Counts ordered = counts;
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  std::vector<std::string> names;
  names.reserve(ordered.size());
  for (const auto& [name, count] : ordered) {
    names.emplace_back(name);
  }
  return names;
}

std::string extensionOf(const std::filesystem::path& path) {
  return path.extension().string();
}

}  // namespace

namespace {

// Room for the spellings of one pair, reused from pair to pair.
struct PairRoom {
  SpellingList british;
  SpellingList local;
  std::vector<std::string_view> names;
};

// Counts the pairings of one string file with its British twin.
void countPairs(const FlatStringTable& local, const FlatStringTable& british,
                const WantedNames& wanted, std::string_view appName, Tally& alternatives,
                Tally& plainTally, PairRoom& room) {
  // Only British entries that spell a wanted name are paired; the local entry is found by the same
  // key.
  for (const auto& [key, britishValue] : british.entries()) {
    composedSpellings(britishValue, appName, room.british);
    room.names.clear();
    for (std::size_t i = 0; i < room.british.size(); ++i) {
      // `find` returns the one stored copy, so names gathered here can be matched by address
      // below.
      if (const auto found = wanted.find(room.british[i])) {
        room.names.push_back(*found);
      }
    }
    if (room.names.empty()) {
      continue;
    }
    const auto localValue = local.find(key);
    if (!localValue) {
      continue;
    }
    // Only the part before the first "||" decides the tally: a '|' there sends the pairing to
    // `alternatives`, anything else to `plainTally`.
    const std::string_view beforeDouble = britishValue.substr(0, britishValue.find("||"));
    Tally& tally = beforeDouble.find('|') != std::string_view::npos ? alternatives : plainTally;
    composedSpellings(*localValue, appName, room.local);
    for (std::size_t i = 0; i < room.local.size(); ++i) {
      const std::string_view localSpelling = room.local[i];
      if (localSpelling.empty()) {
        continue;
      }
      // One count per local spelling and name; a name already counted under the spelling is found
      // by comparing data addresses, which `WantedNames::find` makes equal for equal names.
      Counts& counts = tally[localSpelling];
      for (const std::string_view name : room.names) {
        const auto counted = std::find_if(counts.begin(), counts.end(), [&](const auto& count) {
          return count.first.data() == name.data();
        });
        if (counted == counts.end()) {
          counts.emplace_back(name, 1);
        } else {
          ++counted->second;
        }
      }
    }
  }
}

}  // namespace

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
    // Each preferred language is narrowed to the available localisations in turn, so the
    // candidates follow the user's order of preference.
    for (std::string& localization : localizations.preferredLocalizations(available, {language})) {
      candidates.push_back(std::move(localization));
    }
  }
  // The first preferred candidate whose table shows the titles is the answer on its own.
  for (const std::string& candidate : candidates) {
    if (showsTitles(framework, candidate, titles, appName, localizations)) {
      return {candidate};
    }
  }
  // With no preferred match, every available localisation showing the titles is returned, possibly
  // none.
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
  const WantedNames wantedNames(wanted);
  auto isLanguage = [&](const std::filesystem::path& folder) {
    const std::string stem = folder.stem().string();
    return std::find(languages.begin(), languages.end(), stem) != languages.end();
  };
  Tally alternatives;
  Tally plainTally;
  FlatStringTable local;
  FlatStringTable british;
  PairRoom room;
  // For a ".lproj" folder the callback answers whether it is one of the languages; for every other
  // item it answers true.
  localizations.walk(bundle, [&](const std::filesystem::path& item, bool) {
    if (extensionOf(item) == ".lproj") {
      return isLanguage(item);
    }
    const std::filesystem::path folder = item.parent_path();
    if (extensionOf(item) != ".strings" || extensionOf(folder) != ".lproj") {
      return true;
    }
    localizations.readStrings(item, local);
    // The British twin is the file of the same name in the en_GB folder beside the localised one.
    localizations.readStrings(folder.parent_path() / britishFolder / item.filename(), british);
    countPairs(local, british, wantedNames, appName, alternatives, plainTally, room);
    return true;
  });
  // A spelling counted from a plain value keeps only its plain counts.
  NameMap map;
  // Alternative counts are kept only for spellings never counted from a plain value; plain
  // spellings are then all added, so no key comes from both tallies.
  for (const auto& [spelling, counts] : alternatives.entries()) {
    if (!plainTally.contains(spelling)) {
      map.emplace(spelling, orderedByCount(counts));
    }
  }
  for (const auto& [spelling, counts] : plainTally.entries()) {
    map.emplace(spelling, orderedByCount(counts));
  }
  return map;
}

void read(ProcessId pid, const Element& application, const std::set<std::string>* wanted,
          std::string_view appName, const Sources& sources) {
  State& s = state();
  const auto running = sources.workspace.runningApplication(pid);
  if (!running || !running->bundleFolder) {
    return;
  }
  // A process number may come back with a relaunch: only the same launch keeps its map.
  if (const auto found = s.known.find(pid);
      found != s.known.end() && found->second.started == running->launchDate) {
    // The same launch already has a map: it is only copied in when another process's map is in
    // force.
    if (pid != s.readFor) {
      s.british = found->second.names;
      s.readFor = pid;
    }
    return;
  }
  // Fewer than two tabs gives no titles to recognise a language by, so nothing changes.
  const std::vector<Element> tabs = Ribbon{application}.tabs();
  if (tabs.size() < 2) {
    return;
  }
  const auto titles = firstTwoTitles(tabs);
  // The titles are compared in order; the same pair as the last failure skips the search.
  if (s.unrecognised == std::vector<std::string>{titles.first, titles.second}) {
    // Still no language for these titles; another process's map must not stay in force.
    s.british.clear();
    s.readFor = 0;
    return;
  }
  // Cleared before the search, so a failure leaves no map in force.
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
  // When the ribbon already shows table names the map stays empty, but it is still cached below,
  // so `names(text)` then finds nothing.
  const bool showsTableNames = std::any_of(found.begin(), found.end(), [](const auto& language) {
    return std::find(tableLanguages.begin(), tableLanguages.end(), language) !=
           tableLanguages.end();
  });
  if (!showsTableNames) {
    s.british =
        names(found, bundle, wanted ? *wanted : namesInTables(), appName, sources.localizations);
  }
  // Before caching, maps of processes no longer running are dropped, so a reused process number
  // cannot meet a stale entry.
  const std::vector<RunningApplication> stillRunning = sources.workspace.runningApplications();
  std::erase_if(s.known, [&](const auto& entry) {
    return std::none_of(stillRunning.begin(), stillRunning.end(),
                        [&](const RunningApplication& app) { return app.pid == entry.first; });
  });
  s.known.insert_or_assign(pid, Known{running->launchDate, s.british});
}

// Looks the text up in its plain, composed form, as the keys of a built map are composed
// spellings.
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

// Keys are composed here so that `names(text)`, which composes its lookup, finds them; `readFor`
// and the cache are left as they are.
void putInForce(NameMap map) {
  NameMap keyed;
  for (auto& [key, value] : map) {
    keyed.emplace(composed(key), std::move(value));
  }
  state().british = std::move(keyed);
}

// Replaces the whole state, clearing the map, the cache, the process and the unrecognised titles
// together.
void forget() {
  state() = State{};
}

}  // namespace velmora::ExcelNames
