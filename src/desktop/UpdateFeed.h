#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::desktop {

// The namespace of the feed's own elements and attributes inside its RSS 2.0 items.
inline constexpr std::string_view updateFeedNamespace = "https://velmora.example/xml/update-feed";

// The archive of one update.
struct UpdateEnclosure {
  std::string address;  // https
  std::uint64_t length = 0;
  std::string signature;  // base64 Ed25519 signature over the archive's bytes
  bool operator==(const UpdateEnclosure&) const = default;
};

// One item of the feed.
struct UpdateFeedItem {
  std::string version;               // the build version, which orders updates
  std::string displayVersion;        // as shownInASentence() gives it
  std::string minimumSystemVersion;  // empty: any
  UpdateEnclosure enclosure;
  bool operator==(const UpdateFeedItem&) const = default;
};

// What keeps an item of the feed from being installed, in the order they are looked for.
enum class FeedItemFault {
  noVersion,
  notABuildVersion,
  unreadableMinimumSystemVersion,
  notHttps,
  noLength,
  noSignature,
};

// An item left out of the feed, with what it holds of the fields and its first fault.
struct LeftOutFeedItem {
  UpdateFeedItem item;
  FeedItemFault fault;
};

// A feed as it was read.
struct UpdateFeedReading {
  bool isFeed = false;  // the document is such a feed, though it may hold no item
  std::vector<UpdateFeedItem> items;
  std::vector<LeftOutFeedItem> leftOut;
};

// The items of an RSS 2.0 feed, in the feed's order:
//
//   <rss version="2.0" xmlns:u="https://velmora.example/xml/update-feed"><channel>
//     <item>
//       <u:version>12</u:version> <u:displayVersion>1.2</u:displayVersion>
//       <u:minimumSystemVersion>13.0</u:minimumSystemVersion>
//       <enclosure url="https://…" length="123" type="application/zip" u:signature="…"/>
//     </item>
//   </channel></rss>
//
// An item without a build version, with a minimum system version that is not one, or without an
// https enclosure, its length or its signature is left out; a document that is not such a feed
// gives no items.
std::vector<UpdateFeedItem> parseUpdateFeed(std::string_view xml);
// The same with the items left out and whether the document was such a feed at all.
UpdateFeedReading readUpdateFeed(std::string_view xml);

// The first item left out of the feed that may have been an update had it been whole: one whose
// version is missing or cannot be read (nothing tells it older), one above the installed version
// whose minimum system version cannot be read, or one above it that the system may run. A feed
// whose whole items leave nothing newer is reported by this; old broken items are not.
std::optional<LeftOutFeedItem> leftOutUpdate(const UpdateFeedReading& feed,
                                             std::string_view installedVersion,
                                             std::string_view systemVersion);

// An outside text, such as a version of the feed or of an update, as a sentence or a menu may
// show it. White space at either end goes first. Then each character that breaks the line,
// reorders the text around it or is not seen (a control or format character, a line or paragraph
// separator, a byte that is not UTF-8) shows as U+FFFD; each one that draws nothing though it is a
// letter, mark or symbol (a default-ignorable code point, such as a Hangul filler, a variation
// selector or the combining grapheme joiner, and the blank braille pattern) is left out. An emoji
// keeps what makes it one: the zero-width joiner between two pictographs of one character (an
// emoji ZWJ sequence) and the emoji presentation selector on a pictograph or in a keycap. Of what
// is left, each character (grapheme cluster) keeps at most 4 combining marks and 8 code points (a
// longer emoji ZWJ sequence ends before its last joiner within them), and the text its first 40
// characters and "…" when it had more: at most 321 code points.
std::string shownInASentence(std::string_view text);

// A version as the user is shown it: the display version as a sentence shows it, or the build
// version where the display version shows nothing.
std::string shownVersion(std::string_view displayVersion, std::string_view buildVersion);

// What the user is told of an item left out: its fault, and the text at fault where there is one,
// shown on one line and cut short when long.
std::string describe(const LeftOutFeedItem& left);

// A build version: dot-separated decimal numbers, each within 64 bits ("120", "1.10.2"). Missing
// trailing parts count as 0, so "1.2" equals "1.2.0".
struct BuildVersion {
  std::vector<std::uint64_t> parts;
  friend std::strong_ordering operator<=>(const BuildVersion& a, const BuildVersion& b);
  friend bool operator==(const BuildVersion& a, const BuildVersion& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }
};

// The build version the text spells; nothing for anything else (an empty part, a sign, a space, a
// letter, a number over 64 bits).
std::optional<BuildVersion> parseBuildVersion(std::string_view text);

// The newest item whose version is above the installed one and whose minimum system version the
// system meets; none when there is no such item. An item whose version or minimum system version is
// not a build version is left out; an installed version that is not one is below every item.
std::optional<UpdateFeedItem> newestUpdate(const std::vector<UpdateFeedItem>& items,
                                           std::string_view installedVersion,
                                           std::string_view systemVersion);

}  // namespace velmora::desktop
