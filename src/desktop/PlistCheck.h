#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::desktop {

// What libplist cannot be handed safely: it recurses once per level of nesting while parsing and
// freeing, and it stops the process on a dictionary key that holds a NUL character. Files are
// checked for both before they reach it; a file that fails the check is unreadable.
class PlistCheck {
 public:
  // Arrays and dictionaries nested deeper than this make a file unreadable.
  static constexpr std::size_t maximumDepth = 128;

  // True when the bytes may be given to libplist: a binary property list whose nesting stays
  // within maximumDepth, whose references lead nowhere outside the file or back into themselves,
  // and whose dictionary keys hold no NUL; or any other text whose elements nest no deeper than
  // maximumDepth plus the two of the list's own frame.
  static bool acceptable(std::string_view bytes);

 private:
  static bool binaryAcceptable(std::string_view bytes);
  static bool textAcceptable(std::string_view bytes);
};

}  // namespace velmora::desktop
