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

  // The most values that the settings file, an Info.plist and the other small lists may hold:
  // the largest settings files seen hold a few hundred. Values are counted as the tree would be
  // built: each array and dictionary (the top one too) and each member at every place that names
  // it; keys are not counted. String files hold many more, and only the size of their tree
  // bounds them (anyNumberOfValues).
  static constexpr std::uint64_t maximumValues = 50'000;
  static constexpr std::uint64_t anyNumberOfValues = std::numeric_limits<std::uint64_t>::max();

  // The size of the tree a binary list makes, reckoned from its objects before any tree is built:
  // each object counts objectCost (about what one node takes in libplist's tree and in ours)
  // besides the bytes of its text or data, once for every place that names it. A list whose tree
  // would be larger than maximumTreeSize is unreadable; no real file comes near it.
  static constexpr std::uint64_t objectCost = 256;
  static constexpr std::uint64_t maximumTreeSize = std::uint64_t{64} << 20;

  // What one object adds to the tree, from the kind and length of its marker (data, ASCII and
  // UTF-16 texts count their bytes; an array's or dictionary's members count on their own); never
  // more than 3 * maximumTreeSize, so that sums stay far from overflowing.
  static constexpr std::uint64_t treeCost(std::uint8_t kind, std::uint64_t length) {
    const std::uint64_t bytes = length < maximumTreeSize ? length : maximumTreeSize;
    return objectCost + (kind == 0x4 || kind == 0x5 ? bytes : kind == 0x6 ? 2 * bytes : 0);
  }

  // True when the bytes may be given to libplist: a binary property list whose nesting stays
  // within maximumDepth, whose references lead nowhere outside the file or back into themselves,
  // whose dictionary keys hold no NUL and whose tree stays within maximumTreeSize and holds no
  // more than mostValues values; or any other text whose elements nest no deeper than
  // maximumDepth plus the two of the list's own frame and that holds no more than mostValues
  // value elements.
  static bool acceptable(std::string_view bytes, std::uint64_t mostValues);

 private:
  static bool binaryAcceptable(std::string_view bytes, std::uint64_t mostValues);
  static bool textAcceptable(std::string_view bytes, std::uint64_t mostValues);
};

}  // namespace velmora::desktop
