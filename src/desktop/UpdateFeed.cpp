#include "desktop/UpdateFeed.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/UnicodeText.h"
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

// The item's fields as they stand; a length that is not a number reads as none (0).
UpdateFeedItem itemOf(const pugi::xml_node& item, const std::string& prefix) {
  UpdateFeedItem read;
  read.version = trimmed(item.child_value((prefix + "version").c_str()));
  read.displayVersion = trimmed(item.child_value((prefix + "displayVersion").c_str()));
  read.minimumSystemVersion = trimmed(item.child_value((prefix + "minimumSystemVersion").c_str()));
  const pugi::xml_node enclosure = item.child("enclosure");
  read.enclosure.address = trimmed(enclosure.attribute("url").value());
  read.enclosure.signature = trimmed(enclosure.attribute((prefix + "signature").c_str()).value());
  read.enclosure.length = length(trimmed(enclosure.attribute("length").value())).value_or(0);
  if (read.displayVersion.empty()) {
    read.displayVersion = read.version;
  }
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

// A text of the feed as a sentence may show it: on one line, with each character that is not
// seen, breaks the line or reorders the text around it (and each byte that is not UTF-8) shown as
// U+FFFD, and cut short after its first characters.
std::string shownInASentence(std::string_view text) {
  constexpr std::size_t longest = 40;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  icu::UnicodeString shown;
  for (std::int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    const auto type = c < 0 ? std::int8_t{U_CONTROL_CHAR} : u_charType(c);
    const bool unseen = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR ||
                        type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
    shown.append(unseen ? UChar32{0xFFFD} : c);
  }
  std::string utf8;
  shown.toUTF8String(utf8);
  if (characterCount(utf8) > longest) {
    return leadingCharacters(utf8, longest) + "…";
  }
  return utf8;
}

}  // namespace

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
