#include "desktop/UpdateFeed.h"

#include <pugixml.hpp>

#include <charconv>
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

std::vector<std::string_view> partsOf(std::string_view version) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = version.find('.', start);
    parts.push_back(version.substr(start, dot - start));
    if (dot == std::string_view::npos) {
      return parts;
    }
    start = dot + 1;
  }
}

std::optional<std::uint64_t> numberOf(std::string_view part) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
    return std::nullopt;
  }
  return value;
}

int comparePart(std::string_view a, std::string_view b) {
  const auto x = numberOf(a);
  const auto y = numberOf(b);
  if (x && y) {
    return *x < *y ? -1 : *x > *y ? 1 : 0;
  }
  if (x || y) {
    return x ? -1 : 1;
  }
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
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

std::optional<FeedItemFault> faultOfALeftOutUpdate(const UpdateFeedReading& feed,
                                                   std::string_view installedVersion,
                                                   std::string_view systemVersion) {
  for (const LeftOutFeedItem& left : feed.leftOut) {
    if (left.item.version.empty() ||
        newestUpdate({left.item}, installedVersion, systemVersion).has_value()) {
      return left.fault;
    }
  }
  return std::nullopt;
}

std::string describe(FeedItemFault fault) {
  switch (fault) {
    case FeedItemFault::noVersion:
      return "The list of updates names an update without a version. Nothing was installed.";
    case FeedItemFault::notHttps:
      return "The list of updates names an update that is not offered over https. Nothing was "
             "installed.";
    case FeedItemFault::noLength:
      return "The list of updates names an update without a valid length. Nothing was "
             "installed.";
    case FeedItemFault::noSignature:
      return "The list of updates names an update without a signature. Nothing was installed.";
  }
  return {};
}

int compareVersions(std::string_view a, std::string_view b) {
  const auto left = partsOf(a);
  const auto right = partsOf(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::string_view x = i < left.size() ? left[i] : "0";
    const std::string_view y = i < right.size() ? right[i] : "0";
    if (const int order = comparePart(x, y); order != 0) {
      return order;
    }
  }
  return 0;
}

std::optional<UpdateFeedItem> newestUpdate(const std::vector<UpdateFeedItem>& items,
                                           std::string_view installedVersion,
                                           std::string_view systemVersion) {
  std::optional<UpdateFeedItem> newest;
  for (const UpdateFeedItem& item : items) {
    const bool newer = compareVersions(item.version, installedVersion) > 0;
    const bool runs = item.minimumSystemVersion.empty() ||
                      compareVersions(item.minimumSystemVersion, systemVersion) <= 0;
    if (newer && runs && (!newest || compareVersions(item.version, newest->version) > 0)) {
      newest = item;
    }
  }
  return newest;
}

}  // namespace velmora::desktop
