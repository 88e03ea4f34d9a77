#include "desktop/FlatPlistStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "desktop/PlistCheck.h"
#include "desktop/TextStrings.h"

namespace velmora::desktop {
namespace {

// Every byte from 1 to 127, eight at a time.
bool isAsciiWithoutNul(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (((word | ((word - ones) & ~word)) & highs) != 0) {
      return false;
    }
  }
  for (; at < text.size(); ++at) {
    const auto c = static_cast<std::uint8_t>(text[at]);
    if (c == 0 || c >= 0x80) {
      return false;
    }
  }
  return true;
}

bool hasNul(std::string_view text) {
  return std::memchr(text.data(), 0, text.size()) != nullptr;
}

// The binary form: a header, the objects, a table of their offsets and a trailer that says where
// the table is and how wide its entries and the objects' references are.
class FlatBinary {
 public:
  explicit FlatBinary(FlatStringTable& table) : table_(table), bytes_(table.bytes()) {}

  bool read() {
    constexpr std::size_t trailerSize = 32;
    if (bytes_.size() < 8 + trailerSize || !bytes_.starts_with("bplist00") ||
        bytes_.size() > std::numeric_limits<std::uint32_t>::max()) {
      return false;
    }
    const std::size_t trailer = bytes_.size() - trailerSize;
    offsetSize_ = byteAt(trailer + 6);
    referenceSize_ = byteAt(trailer + 7);
    count_ = number(trailer + 8, 8);
    const std::uint64_t top = number(trailer + 16, 8);
    tableOffset_ = number(trailer + 24, 8);
    if (!isWidth(offsetSize_) || !isWidth(referenceSize_) || count_ == 0 || top >= count_ ||
        tableOffset_ < 8 || tableOffset_ > trailer ||
        (trailer - tableOffset_) / offsetSize_ < count_) {
      return false;
    }
    Object dictionary;
    if (!object(top, dictionary) || dictionary.kind != 0xD ||
        dictionary.length > (tableOffset_ - dictionary.contents) / referenceSize_ / 2) {
      return false;
    }
    if (!withinTreeBound(dictionary)) {
      return false;
    }
    const std::size_t values = dictionary.contents + dictionary.length * referenceSize_;
    for (std::uint64_t i = 0; i < dictionary.length; ++i) {
      std::string_view key;
      std::string_view value;
      if (!text(number(dictionary.contents + i * referenceSize_, referenceSize_), key) ||
          !text(number(values + i * referenceSize_, referenceSize_), value)) {
        return false;
      }
      table_.set(key, value);
    }
    return true;
  }

 private:
  struct Object {
    std::uint8_t kind = 0;
    std::uint64_t length = 0;
    std::size_t contents = 0;  // where the object's contents start
  };

  static bool isWidth(std::size_t width) {
    return width == 1 || width == 2 || width == 4 || width == 8;
  }

  std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

  std::uint64_t number(std::size_t at, std::size_t width) const {
    if (width == 1) {
      return byteAt(at);
    }
    if (width == 2) {
      return static_cast<std::uint64_t>(byteAt(at)) << 8 | byteAt(at + 1);
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value = value << 8 | byteAt(at + i);
    }
    return value;
  }

  // The object's marker, length and where its contents start, all before the offset table.
  bool object(std::uint64_t index, Object& found) const {
    if (index >= count_) {
      return false;
    }
    const std::uint64_t offset = number(tableOffset_ + index * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= tableOffset_) {
      return false;
    }
    const std::uint8_t marker = byteAt(offset);
    found.kind = marker >> 4;
    found.length = marker & 0x0F;
    found.contents = offset + 1;
    if (found.length == 0x0F) {
      if (found.contents >= tableOffset_ || byteAt(found.contents) >> 4 != 0x1 ||
          (byteAt(found.contents) & 0x0F) > 3) {
        return false;
      }
      const std::size_t width = std::size_t{1} << (byteAt(found.contents) & 0x0F);
      if (found.contents + 1 + width > tableOffset_) {
        return false;
      }
      found.length = number(found.contents + 1, width);
      found.contents += 1 + width;
    }
    return true;
  }

  // Whether the tree the general reader would make of the file stays within the bound it puts on
  // files (PlistCheck), counted as it counts it, before any text is read: a text named by many
  // entries counts at each. A file too small to reach the bound with every reference naming the
  // largest text it could hold is not counted.
  bool withinTreeBound(const Object& dictionary) const {
    const std::uint64_t references = 2 * dictionary.length;  // the keys, then the values
    if (PlistCheck::objectCost * (references + 1) + references * tableOffset_ <=
        PlistCheck::maximumTreeSize) {
      return true;
    }
    std::uint64_t size = PlistCheck::treeCost(dictionary.kind, dictionary.length);
    for (std::uint64_t i = 0; i < references; ++i) {
      Object found;
      if (!object(number(dictionary.contents + i * referenceSize_, referenceSize_), found)) {
        return false;
      }
      size = std::min(size + PlistCheck::treeCost(found.kind, found.length),
                      PlistCheck::maximumTreeSize + 1);
      if (size > PlistCheck::maximumTreeSize) {
        return false;
      }
    }
    return true;
  }

  // A text object: ASCII (kind 5) as it stands in the file, UTF-16 (kind 6) converted.
  bool text(std::uint64_t index, std::string_view& out) {
    Object found;
    if (!object(index, found)) {
      return false;
    }
    const std::size_t room = tableOffset_ - found.contents;
    if (found.kind == 0x5) {
      if (found.length > room) {
        return false;
      }
      out = bytes_.substr(found.contents, found.length);
      return isAsciiWithoutNul(out);
    }
    if (found.kind != 0x6 || found.length == 0 || found.length > room / 2) {
      return false;  // libplist refuses an empty UTF-16 text
    }
    std::string& scratch = table_.text();
    if (scratch.size() < found.length * 3) {
      scratch.resize(found.length * 3);
    }
    char* w = scratch.data();
    const auto* units = reinterpret_cast<const std::uint8_t*>(bytes_.data() + found.contents);
    for (std::uint64_t i = 0; i < found.length; ++i) {
      const auto unit = static_cast<std::uint32_t>(units[2 * i] << 8 | units[2 * i + 1]);
      if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
        return false;
      }
      if (unit < 0x80) {
        *w++ = static_cast<char>(unit);
      } else if (unit < 0x800) {
        *w++ = static_cast<char>(0xC0 | (unit >> 6));
        *w++ = static_cast<char>(0x80 | (unit & 0x3F));
      } else {
        *w++ = static_cast<char>(0xE0 | (unit >> 12));
        *w++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (unit & 0x3F));
      }
    }
    out =
        table_.keep(std::string_view(scratch.data(), static_cast<std::size_t>(w - scratch.data())));
    return true;
  }

  FlatStringTable& table_;
  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t tableOffset_ = 0;
};

// The XML form, as far as the flat shape goes; anything else is left to the reader of the whole
// format.
class FlatXml {
 public:
  explicit FlatXml(FlatStringTable& table) : table_(table) {
    std::string_view bytes = table.bytes();
    if (bytes.starts_with("\xEF\xBB\xBF")) {
      bytes.remove_prefix(3);
    }
    at_ = bytes.data();
    end_ = bytes.data() + bytes.size();
  }

  bool read() {
    const std::string_view all(at_, static_cast<std::size_t>(end_ - at_));
    if (all.empty() || hasNul(all) || !isValidUtf8(all) || !prolog()) {
      return false;
    }
    const bool empty = take("<dict/>");  // how an empty dictionary is written
    if (!empty && !take("<dict>")) {
      return false;
    }
    while (!empty) {
      skipSpace();
      if (take("</dict>")) {
        break;
      }
      std::string_view key;
      std::string_view value;
      if (!take("<key>") || !text("</key>", key)) {
        return false;
      }
      skipSpace();
      if (!take("<string>") || !text("</string>", value)) {
        return false;
      }
      table_.set(key, value);
    }
    skipSpace();
    if (!take("</plist>")) {
      return false;
    }
    skipSpace();
    return at_ == end_;
  }

 private:
  bool startsWith(std::string_view text) const {
    return static_cast<std::size_t>(end_ - at_) >= text.size() &&
           std::memcmp(at_, text.data(), text.size()) == 0;
  }
  bool take(std::string_view text) {
    if (!startsWith(text)) {
      return false;
    }
    at_ += text.size();
    return true;
  }
  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')) {
      ++at_;
    }
  }

  // Moves past the first of `stops` outside double quotes; false when there is none, a quote is
  // left open or `refused` comes first.
  bool passQuoted(std::string_view stop, char refused = '\0') {
    while (at_ != end_) {
      if (*at_ == '"') {
        const auto* quote = static_cast<const char*>(
            std::memchr(at_ + 1, '"', static_cast<std::size_t>(end_ - at_ - 1)));
        if (quote == nullptr) {
          return false;
        }
        at_ = quote + 1;
      } else if (refused != '\0' && *at_ == refused) {
        return false;
      } else if (startsWith(stop)) {
        at_ += stop.size();
        return true;
      } else {
        ++at_;
      }
    }
    return false;
  }

  bool passComment() {
    const std::string_view rest(at_, static_cast<std::size_t>(end_ - at_));
    const std::size_t close = rest.find("-->");
    if (close == std::string_view::npos) {
      return false;
    }
    at_ += close + 3;
    return true;
  }

  // Declarations, a document type without inner declarations and comments, then the opening
  // "<plist>" tag.
  bool prolog() {
    while (true) {
      skipSpace();
      if (startsWith("<?")) {
        ++at_;  // the search for "?>" starts at the "?"
        if (!passQuoted("?>")) {
          return false;
        }
      } else if (take("<!--")) {
        if (!passComment()) {
          return false;
        }
      } else if (take("<!DOCTYPE")) {
        if (!passQuoted(">", '[')) {
          return false;
        }
      } else {
        break;
      }
    }
    if (!take("<plist")) {
      return false;
    }
    if (take(">")) {
      skipSpace();
      return true;
    }
    if (at_ == end_ || (*at_ != ' ' && *at_ != '\t' && *at_ != '\r' && *at_ != '\n')) {
      return false;
    }
    const char* tagStart = at_;
    if (!passQuoted(">", '<') || at_[-2] == '/' || at_ - 1 == tagStart) {
      return false;
    }
    skipSpace();
    return true;
  }

  // The text up to the closing tag, its entities read; false for any other markup in it.
  bool text(std::string_view closing, std::string_view& out) {
    const char* begin = at_;
    const auto* open =
        static_cast<const char*>(std::memchr(at_, '<', static_cast<std::size_t>(end_ - at_)));
    if (open == nullptr) {
      return false;
    }
    at_ = open;
    if (!take(closing)) {
      return false;
    }
    const std::string_view raw(begin, static_cast<std::size_t>(open - begin));
    if (raw.find('&') == std::string_view::npos) {
      out = raw;
      return true;
    }
    std::string& scratch = table_.text();
    scratch.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        scratch.push_back(raw[i]);
        continue;
      }
      static constexpr std::pair<std::string_view, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool known = false;
      for (const auto& [entity, c] : entities) {
        if (raw.substr(i, entity.size()) == entity) {
          scratch.push_back(c);
          i += entity.size() - 1;
          known = true;
          break;
        }
      }
      if (!known) {
        return false;
      }
    }
    out = table_.keep(scratch);
    return true;
  }

  FlatStringTable& table_;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
};

}  // namespace

bool readFlatBinaryStrings(FlatStringTable& table) {
  table.clear();
  if (!FlatBinary(table).read()) {
    table.clear();
    return false;
  }
  return true;
}

bool readFlatXmlStrings(FlatStringTable& table) {
  table.clear();
  if (!FlatXml(table).read()) {
    table.clear();
    return false;
  }
  return true;
}

}  // namespace velmora::desktop
