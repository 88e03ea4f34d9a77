#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::desktop {

// XML text that starts with a byte-order mark of UTF-16 or UTF-32, of either order. The mark
// decides the encoding, whatever the text's declaration says; libplist reads only UTF-8.
class MarkedXml {
 public:
  // Whether the bytes start with such a mark and their first character after it and any white
  // space is "<"; read from the first few characters only.
  static bool startsXml(std::string_view bytes);

  // The text after the mark as UTF-8; absent when the bytes start with no such mark or are not
  // well-formed in the encoding it names.
  static std::optional<std::string> utf8(std::string_view bytes);

  // What libplist can be given of XML text in any encoding: UTF-16 and UTF-32 with their mark as
  // UTF-8, UTF-8 without its mark, and anything else as it is. `converted` keeps the bytes that
  // the view returned may point into; absent when a marked text is not well-formed.
  static std::optional<std::string_view> forLibplist(std::string_view bytes,
                                                     std::string& converted);
};

}  // namespace velmora::desktop
