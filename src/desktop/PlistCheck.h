#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace velmora::desktop {

// What libplist cannot be handed safely: it recurses once per level of nesting while parsing and
// freeing, it stops the process on a dictionary key that holds a NUL character, and it copies an
// object of the binary form at every place that names it, so that a few hundred bytes can make a
// tree of gigabytes. Files are checked for all three before they reach it; a file that fails the
// check is unreadable.
class PlistCheck {
 public:
  // Arrays and dictionaries nested deeper than this make a file unreadable.
  static constexpr std::size_t maximumDepth = 128;

  // What a list may hold. The settings file, an Info.plist and the other small lists
  // (smallList): at most 50,000 values, where the largest settings files seen hold a few hundred,
  // counted as the tree would be built: each array and dictionary (the top one too) and each member
  // at every place that names it, keys not counted; and at most 4 MiB of text and data, where
  // settings files hold a few KB, counted the same way with the keys' texts too: texts in UTF-16
  // count two bytes a unit, and the data of the XML form the bytes its base64 stands for, its
  // other texts as they stand. String files hold many more values, and only the size of their tree
  // bounds them (stringFile).
  struct Bounds {
    std::uint64_t values;
    std::uint64_t textAndData;
  };
  static constexpr std::uint64_t maximumValues = 50'000;
  static constexpr std::uint64_t maximumTextAndData = std::uint64_t{4} << 20;
  static constexpr Bounds smallList{maximumValues, maximumTextAndData};
  static constexpr Bounds stringFile{std::numeric_limits<std::uint64_t>::max(),
                                     std::numeric_limits<std::uint64_t>::max()};

  // The size of the tree a binary list makes, reckoned from its objects before any tree is built:
  // each object counts objectCost (about what one node takes in libplist's tree and in ours)
  // besides the bytes of its text or data, once for every place that names it. A list whose tree
  // would be larger than maximumTreeSize is unreadable; no real file comes near it.
  static constexpr std::uint64_t objectCost = 256;
  static constexpr std::uint64_t maximumTreeSize = std::uint64_t{64} << 20;

  // The bytes of text or data of one object, from the kind and length of its marker (data, ASCII
  // and UTF-16 texts; nothing for other kinds); never more than 2 * maximumTreeSize, so that sums
  // stay far from overflowing.
  static constexpr std::uint64_t textAndDataBytes(std::uint8_t kind, std::uint64_t length) {
    const std::uint64_t bytes = length < maximumTreeSize ? length : maximumTreeSize;
    return kind == 0x4 || kind == 0x5 ? bytes : kind == 0x6 ? 2 * bytes : 0;
  }

  // What one object adds to the tree: objectCost and its text or data (an array's or
  // dictionary's members count on their own).
  static constexpr std::uint64_t treeCost(std::uint8_t kind, std::uint64_t length) {
    return objectCost + textAndDataBytes(kind, length);
  }

  // Whether the bytes may be given to libplist and hold no more than the bounds: a binary
  // property list whose nesting stays within maximumDepth, whose references lead nowhere outside
  // the file or back into themselves, whose dictionary keys hold no NUL and whose tree stays within
  // maximumTreeSize; or any other text whose elements nest no deeper than maximumDepth plus the
  // two of the list's own frame. A list is past the bounds when its values, its text and data or
  // its tree were found to pass them before anything else was found wrong with it (a tree past
  // maximumTreeSize passes the small lists' bounds too).
  enum class Verdict : std::uint8_t { acceptable, pastTheBounds, unreadable };
  static Verdict verdict(std::string_view bytes, Bounds bounds);
  static bool acceptable(std::string_view bytes, Bounds bounds) {
    return verdict(bytes, bounds) == Verdict::acceptable;
  }

 private:
  static Verdict binaryVerdict(std::string_view bytes, Bounds bounds);
  static Verdict textVerdict(std::string_view bytes, Bounds bounds);
};

}  // namespace velmora::desktop
