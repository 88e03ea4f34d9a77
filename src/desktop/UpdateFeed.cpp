#include "desktop/UpdateFeed.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "platform/WebAddress.h"

namespace velmora::desktop {
namespace {

// The prefix that the document binds to the feed's namespace, followed by ":"; empty when the
// namespace is the default one. Nothing when the document does not declare it.
std::optional<std::string> feedPrefix(const pugi::xml_node& rss) {
  for (const pugi::xml_attribute& attribute : rss.attributes()) {
    const std::string_view name = attribute.name();
    if (attribute.value() != updateFeedNamespace) {
      continue;
    }
    if (name == "xmlns") {
      return std::string();
    }
    if (name.starts_with("xmlns:")) {
      return std::string(name.substr(6)) + ":";
    }
  }
  return std::nullopt;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::optional<std::uint64_t> length(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The first fault that keeps a read item from being installed.
std::optional<FeedItemFault> faultOf(const UpdateFeedItem& read) {
  if (read.version.empty()) {
    return FeedItemFault::noVersion;
  }
  if (!parseBuildVersion(read.version)) {
    return FeedItemFault::notABuildVersion;
  }
  if (!read.minimumSystemVersion.empty() && !parseBuildVersion(read.minimumSystemVersion)) {
    return FeedItemFault::unreadableMinimumSystemVersion;
  }
  if (!isHttpsAddress(read.enclosure.address)) {
    return FeedItemFault::notHttps;
  }
  if (read.enclosure.length == 0) {
    return FeedItemFault::noLength;
  }
  if (read.enclosure.signature.empty()) {
    return FeedItemFault::noSignature;
  }
  return std::nullopt;
}

// The item's fields as they stand, but for the display version, which is only ever shown: it is
// kept as a sentence shows it, and is the build version when it shows nothing. A length that is
// not a number reads as none (0).
UpdateFeedItem itemOf(const pugi::xml_node& item, const std::string& prefix) {
  UpdateFeedItem read;
  read.version = trimmed(item.child_value((prefix + "version").c_str()));
  read.minimumSystemVersion = trimmed(item.child_value((prefix + "minimumSystemVersion").c_str()));
  const pugi::xml_node enclosure = item.child("enclosure");
  read.enclosure.address = trimmed(enclosure.attribute("url").value());
  read.enclosure.signature = trimmed(enclosure.attribute((prefix + "signature").c_str()).value());
  read.enclosure.length = length(trimmed(enclosure.attribute("length").value())).value_or(0);
  read.displayVersion =
      shownVersion(item.child_value((prefix + "displayVersion").c_str()), read.version);
  return read;
}

// Whether an item left out may be newer than the installed version and run on the system.
bool mayBeAnUpdate(const LeftOutFeedItem& left, std::string_view installedVersion,
                   std::string_view systemVersion) {
  switch (left.fault) {
    case FeedItemFault::noVersion:
    case FeedItemFault::notABuildVersion:
      return true;  // nothing tells it older than the installed version
    case FeedItemFault::unreadableMinimumSystemVersion: {
      UpdateFeedItem onAnySystem = left.item;
      onAnySystem.minimumSystemVersion.clear();
      return newestUpdate({onAnySystem}, installedVersion, systemVersion).has_value();
    }
    case FeedItemFault::notHttps:
    case FeedItemFault::noLength:
    case FeedItemFault::noSignature:
      break;
  }
  return newestUpdate({left.item}, installedVersion, systemVersion).has_value();
}

// A character that breaks the line, reorders the text around it or is not seen, and that a
// sentence shows as U+FFFD so that the reader sees something stands there.
bool isShownAsReplacement(UChar32 c) {
  const auto type = c < 0 ? std::int8_t{U_CONTROL_CHAR} : u_charType(c);
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
         type == U_PARAGRAPH_SEPARATOR;
}

// A character that draws nothing though it is a letter, a mark or a symbol: the default-ignorable
// ones (Hangul fillers, variation selectors, the combining grapheme joiner) and the blank braille
// pattern, a symbol drawn as an empty cell. A sentence leaves them out.
bool isBlank(UChar32 c) {
  constexpr UChar32 braillePatternBlank = 0x2800;
  return c == braillePatternBlank || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

constexpr UChar32 zeroWidthJoiner = 0x200D;
constexpr UChar32 emojiPresentationSelector = 0xFE0F;

bool isPictograph(UChar32 c) {
  return c >= 0 && u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
}

// Whether the character belongs to the one before it, as a mark, a skin tone or a variation
// selector does.
bool extendsTheCharacterBefore(UChar32 c) {
  return c >= 0 && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_EXTEND;
}

// Whether an emoji presentation selector between these two belongs to an emoji: one on a
// pictograph ("❤️"), or one in a keycap ("#️⃣").
bool presentsAnEmoji(UChar32 before, UChar32 after) {
  if (isPictograph(before)) {
    return true;
  }
  if (before < 0 || after < 0) {
    return false;
  }
  icu::UnicodeString keycap;
  keycap.append(before).append(emojiPresentationSelector).append(after);
  return u_stringHasBinaryProperty(keycap.getBuffer(), keycap.length(),
                                   UCHAR_EMOJI_KEYCAP_SEQUENCE);
}

enum class Shown { itself, replacement, nothing };

// How a sentence shows the code point between `before` and `after`. A joiner that joins two
// pictographs into one character (an emoji ZWJ sequence, "👩‍💻") and an emoji presentation
// selector that belongs to an emoji draw as part of a character; elsewhere they hide something or
// draw nothing. `joinable`: what is shown so far ends in a pictograph and what extends it.
Shown shownAs(UChar32 c, UChar32 before, UChar32 after, bool joinable) {
  if (c == zeroWidthJoiner) {
    return joinable && isPictograph(after) ? Shown::itself : Shown::replacement;
  }
  if (c == emojiPresentationSelector) {
    return presentsAnEmoji(before, after) ? Shown::itself : Shown::nothing;
  }
  if (isShownAsReplacement(c)) {
    return Shown::replacement;
  }
  return isBlank(c) ? Shown::nothing : Shown::itself;
}

// The code points of UTF-8 text, with U+FFFD for each byte that is not UTF-8.
std::vector<UChar32> codePointsOf(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::vector<UChar32> codePoints;
  for (std::int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    codePoints.push_back(c < 0 ? UChar32{0xFFFD} : c);
  }
  return codePoints;
}

// The text with its unseen characters replaced or left out. White space at either end goes first,
// so that a line break or tab there never shows as U+FFFD, and so does white space that stands at
// an end once what draws nothing is left out.
icu::UnicodeString visibleText(std::string_view text) {
  const std::vector<UChar32> raw = codePointsOf(text);
  std::vector<UChar32> shown;
  std::vector<bool> white;  // whether each shown code point stands for white space
  bool joinable = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const UChar32 c = raw[i];
    const Shown how = shownAs(c, i > 0 ? raw[i - 1] : U_SENTINEL,
                              i + 1 < raw.size() ? raw[i + 1] : U_SENTINEL, joinable);
    joinable = (how == Shown::itself && isPictograph(c)) ||
               (joinable && how != Shown::replacement && extendsTheCharacterBefore(c));
    if (how != Shown::nothing) {
      shown.push_back(how == Shown::itself ? c : UChar32{0xFFFD});
      white.push_back(u_isUWhiteSpace(c) != 0);
    }
  }
  const auto first = std::find(white.begin(), white.end(), false) - white.begin();
  const auto end = white.rend() - std::find(white.rbegin(), white.rend(), false);
  icu::UnicodeString visible;
  for (auto at = first; at < end; ++at) {
    visible.append(shown[static_cast<std::size_t>(at)]);
  }
  return visible;
}

// One character (grapheme cluster) with at most a few marks and code points: a character may
// carry any number of them, which stack over the lines around it or run on wide.
icu::UnicodeString boundedCharacter(const icu::UnicodeString& character) {
  constexpr int mostMarks = 4;
  constexpr int mostCodePoints = 8;
  icu::UnicodeString bounded;
  int marks = 0;
  int codePoints = 0;
  for (std::int32_t at = 0; at < character.length() && codePoints < mostCodePoints;
       at = character.moveIndex32(at, 1)) {
    const UChar32 c = character.char32At(at);
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 && ++marks > mostMarks) {
      continue;
    }
    bounded.append(c);
    ++codePoints;
  }
  // A joiner that ends the character, as one cut at the bound may, would join the next to it.
  if (!bounded.isEmpty() && bounded.char32At(bounded.length() - 1) == zeroWidthJoiner) {
    bounded.truncate(bounded.length() - 1);
  }
  return bounded;
}

// The text's characters (grapheme clusters), each bounded, up to `count` of them; "…" follows
// when there were more. Without a break iterator each code point stands for a character.
icu::UnicodeString leadingBoundedCharacters(const icu::UnicodeString& text, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const bool clustered = U_SUCCESS(status);
  if (clustered) {
    characters->setText(text);
  }
  auto nextEnd = [&](std::int32_t start) {
    return clustered ? characters->next() : text.moveIndex32(start, 1);
  };
  icu::UnicodeString shown;
  std::size_t taken = 0;
  for (std::int32_t start = 0; start < text.length(); ++taken) {
    if (taken == count) {
      return shown.append(UChar32{0x2026});
    }
    const std::int32_t end = nextEnd(start);
    if (end <= start) {
      break;
    }
    shown.append(boundedCharacter(text.tempSubStringBetween(start, end)));
    start = end;
  }
  return shown;
}

}  // namespace

std::string shownInASentence(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string shown;
  leadingBoundedCharacters(visibleText(text), longest).toUTF8String(shown);
  return shown;
}

std::string shownVersion(std::string_view displayVersion, std::string_view buildVersion) {
  std::string shown = shownInASentence(displayVersion);
  return shown.empty() ? shownInASentence(buildVersion) : shown;
}

UpdateFeedReading readUpdateFeed(std::string_view xml) {
  pugi::xml_document document;
  // No entity of the document's own is expanded: pugixml knows only the predefined ones.
  if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default)) {
    return {};
  }
  const pugi::xml_node rss = document.child("rss");
  const auto prefix = feedPrefix(rss);
  if (!prefix) {
    return {};
  }
  UpdateFeedReading feed{true, {}, {}};
  for (const pugi::xml_node& item : rss.child("channel").children("item")) {
    UpdateFeedItem read = itemOf(item, *prefix);
    if (const auto fault = faultOf(read)) {
      feed.leftOut.push_back({std::move(read), *fault});
    } else {
      feed.items.push_back(std::move(read));
    }
  }
  return feed;
}

std::vector<UpdateFeedItem> parseUpdateFeed(std::string_view xml) {
  return readUpdateFeed(xml).items;
}

std::optional<LeftOutFeedItem> leftOutUpdate(const UpdateFeedReading& feed,
                                             std::string_view installedVersion,
                                             std::string_view systemVersion) {
  for (const LeftOutFeedItem& left : feed.leftOut) {
    if (mayBeAnUpdate(left, installedVersion, systemVersion)) {
      return left;
    }
  }
  return std::nullopt;
}

std::string describe(const LeftOutFeedItem& left) {
  const std::string names = "The list of updates names an update ";
  const std::string nothingInstalled = " Nothing was installed.";
  switch (left.fault) {
    case FeedItemFault::noVersion:
      return names + "without a version." + nothingInstalled;
    case FeedItemFault::notABuildVersion:
      return names + "whose version is not a build version (" +
             shownInASentence(left.item.version) + ")." + nothingInstalled;
    case FeedItemFault::unreadableMinimumSystemVersion:
      return names + "whose minimum system version cannot be read (" +
             shownInASentence(left.item.minimumSystemVersion) + ")." + nothingInstalled;
    case FeedItemFault::notHttps:
      return names + "that is not offered over https." + nothingInstalled;
    case FeedItemFault::noLength:
      return names + "without a valid length." + nothingInstalled;
    case FeedItemFault::noSignature:
      return names + "without a signature." + nothingInstalled;
  }
  return {};
}

std::strong_ordering operator<=>(const BuildVersion& a, const BuildVersion& b) {
  const std::size_t parts = std::max(a.parts.size(), b.parts.size());
  for (std::size_t i = 0; i < parts; ++i) {
    const std::uint64_t x = i < a.parts.size() ? a.parts[i] : 0;
    const std::uint64_t y = i < b.parts.size() ? b.parts[i] : 0;
    if (x != y) {
      return x <=> y;
    }
  }
  return std::strong_ordering::equal;
}

std::optional<BuildVersion> parseBuildVersion(std::string_view text) {
  BuildVersion version;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot - start);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    std::uint64_t number = 0;
    if (std::from_chars(part.data(), part.data() + part.size(), number).ec != std::errc()) {
      return std::nullopt;  // over 64 bits
    }
    version.parts.push_back(number);
    if (dot == std::string_view::npos) {
      return version;
    }
    start = dot + 1;
  }
}

std::optional<UpdateFeedItem> newestUpdate(const std::vector<UpdateFeedItem>& items,
                                           std::string_view installedVersion,
                                           std::string_view systemVersion) {
  const BuildVersion installed = parseBuildVersion(installedVersion).value_or(BuildVersion{});
  const auto system = parseBuildVersion(systemVersion);
  std::optional<UpdateFeedItem> newest;
  std::optional<BuildVersion> newestVersion;
  for (const UpdateFeedItem& item : items) {
    const auto version = parseBuildVersion(item.version);
    const auto minimum = parseBuildVersion(item.minimumSystemVersion);
    const bool runs =
        item.minimumSystemVersion.empty() || (minimum && system && *minimum <= *system);
    if (version && *version > installed && runs && (!newestVersion || *version > *newestVersion)) {
      newest = item;
      newestVersion = version;
    }
  }
  return newest;
}

}  // namespace velmora::desktop
