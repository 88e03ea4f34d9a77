#include "engine/ExcelNames.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <unicode/normalizer2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/Accessibility.h"
#include "engine/Ribbon.h"
#include "engine/SpellingList.h"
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

// The wanted names in composed form, looked up by view: every spelling of every British text
// of the bundle is looked up here.
class WantedNames {
 public:
  explicit WantedNames(const std::set<std::string>& names) {
    names_.reserve(names.size());  // the table holds views of these strings: they must not move
    for (const std::string& name : names) {
      names_.push_back(composed(name));
    }
    for (const std::string& name : names_) {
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
    if ((entries_.size() + 1) * 2 > slots_.size()) {
      grow();
    }
    const std::size_t mask = slots_.size() - 1;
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
  static constexpr std::uint32_t empty = 0xFFFFFFFF;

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

// What a byte means to the spellings: nothing, the end of the main part ("|"), or a mark that
// the cleaning changes ("&", "%", a line feed, anything not ASCII).
enum class ByteKind : std::uint8_t { plain, bar, mark };
constexpr std::array<ByteKind, 256> byteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (std::size_t c = 0x80; c < 256; ++c) {
    kinds[c] = ByteKind::mark;
  }
  kinds['|'] = ByteKind::bar;
  kinds['&'] = kinds['%'] = kinds['\n'] = ByteKind::mark;
  return kinds;
}();

#if defined(__SSE2__)
// Whether sixteen bytes hold no bar and no mark.
bool isCleanBlock(const char* at) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('%'))),
                                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('|'))));
  // A byte of 0x80 or more has its high bit set, which the mask takes as it is.
  return (_mm_movemask_epi8(marks) | _mm_movemask_epi8(block)) == 0;
}
#endif

bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmedAscii(std::string_view text) {
  while (!text.empty() && isSpaceOrTab(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpaceOrTab(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool isAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) {
      return false;
    }
  }
  for (; at < text.size(); ++at) {
    if (static_cast<std::uint8_t>(text[at]) >= 0x80) {
      return false;
    }
  }
  return true;
}

bool isComposed(std::string_view text) {
  if (isAscii(text)) {
    return true;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return false;
  }
  const bool normal = nfc->isNormalizedUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normal;
}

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

// plain(), appended to `out`, in one pass without a list of the text's scalars: it runs on every
// text of every string file of the bundle.
void appendPlain(std::string& out, std::string_view text) {
  if (isAscii(text)) {
    out.append(trimmedAscii(text));  // nothing invisible, no other space
    return;
  }
  const std::size_t start = out.size();
  std::size_t keptEnd = start;  // the end of the last scalar that is not a space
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
    if (space && out.size() == start) {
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
}

std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendPlain(out, text);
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

// The common texts take no allocation and no expression.
void composedSpellings(std::string_view text, std::string_view appName, SpellingList& out) {
  out.clear();
  std::size_t mainEnd = text.size();
  bool marked = false;
  // Eight bytes at a time while none is a bar or a mark; then byte by byte.
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const auto has = [&](std::uint64_t word, char c) {
    const std::uint64_t v = word ^ (ones * static_cast<std::uint8_t>(c));
    return (v - ones) & ~v & highs;
  };
  std::size_t start = 0;  // the bytes before it hold no bar and no mark
  bool spotless = false;  // no byte holds one
#if defined(__SSE2__)
  if (text.size() >= 16) {
    // Sixteen bytes at a time, the last sixteen read at once, overlapping.
    while (start + 16 <= text.size() && isCleanBlock(text.data() + start)) {
      start += 16;
    }
    if (start + 16 > text.size()) {
      spotless = start == text.size() || isCleanBlock(text.data() + text.size() - 16);
      start = spotless ? text.size() : text.size() - 16;
    }
  }
#endif
  for (; !spotless && start + 8 <= text.size(); start += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + start, sizeof word);
    if (((word & highs) | has(word, '&') | has(word, '%') | has(word, '\n') | has(word, '|')) !=
        0) {
      break;
    }
  }
  for (std::size_t i = start; !spotless && i < text.size(); ++i) {
    const ByteKind kind = byteKinds[static_cast<std::uint8_t>(text[i])];
    if (kind == ByteKind::bar) {
      mainEnd = i;
      break;
    }
    marked = marked || kind == ByteKind::mark;
  }
  const std::string_view main = text.substr(0, mainEnd);
  if (!marked) {
    // ASCII without marks: the plain form only trims spaces and tabs, and is composed already.
    const std::string_view clean = trimmedAscii(main);
    out.addOutside(clean);
    if (clean.ends_with("...")) {
      out.addOutside(trimmedAscii(clean.substr(0, clean.size() - 3)));
    }
    return;
  }
  if (main.find("(&") != std::string_view::npos) {
    for (const std::string& spelling : spellings(text, appName)) {
      out.addCopy(composed(spelling));
    }
    return;
  }
  // As cleaned(): "&&" is one ampersand, any other "&" goes, a line feed reads as a space, then
  // "%@" is the application's name.
  std::string& clean = out.scratch();
  clean.clear();
  const bool ampersands = main.find('&') != std::string_view::npos;
  for (std::size_t i = 0; i < main.size(); ++i) {
    const char c = main[i];
    if (ampersands && c == '&') {
      if (i + 1 < main.size() && main[i + 1] == '&') {
        clean.push_back('&');
        ++i;
      }
    } else if (ampersands && c == '\0') {
      clean.push_back('&');  // the placeholder of "&&" turns every NUL into an ampersand
    } else {
      clean.push_back(c == '\n' ? ' ' : c);
    }
  }
  if (clean.find("%@") != std::string::npos) {
    replaceAll(clean, "%@", appName);
  }
  out.addPlain(clean);
  const std::string_view first = out[0];
  for (std::string_view ellipsis : {std::string_view("..."), std::string_view("\u2026")}) {
    if (first.ends_with(ellipsis)) {
      std::string& shortened = out.second();
      shortened.assign(first.substr(0, first.size() - ellipsis.size()));
      out.addPlain(shortened);
      break;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!isComposed(out[i])) {
      std::vector<std::string> all;
      for (std::size_t j = 0; j < out.size(); ++j) {
        all.push_back(composed(out[j]));
      }
      out.clear();
      for (const std::string& spelling : all) {
        out.addCopy(spelling);
      }
      return;
    }
  }
}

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
  for (const auto& [key, britishValue] : british.entries()) {
    composedSpellings(britishValue, appName, room.british);
    room.names.clear();
    for (std::size_t i = 0; i < room.british.size(); ++i) {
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
    const std::string_view beforeDouble = britishValue.substr(0, britishValue.find("||"));
    Tally& tally = beforeDouble.find('|') != std::string_view::npos ? alternatives : plainTally;
    composedSpellings(*localValue, appName, room.local);
    for (std::size_t i = 0; i < room.local.size(); ++i) {
      const std::string_view localSpelling = room.local[i];
      if (localSpelling.empty()) {
        continue;
      }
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
  localizations.walk(bundle, [&](const std::filesystem::path& item, bool) {
    if (extensionOf(item) == ".lproj") {
      return isLanguage(item);
    }
    const std::filesystem::path folder = item.parent_path();
    if (extensionOf(item) != ".strings" || extensionOf(folder) != ".lproj") {
      return true;
    }
    localizations.readStrings(item, local);
    localizations.readStrings(folder.parent_path() / britishFolder / item.filename(), british);
    countPairs(local, british, wantedNames, appName, alternatives, plainTally, room);
    return true;
  });
  // A spelling counted from a plain value keeps only its plain counts.
  NameMap map;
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
