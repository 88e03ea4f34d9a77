#include "desktop/PlistCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::desktop {
namespace {

constexpr std::string_view binaryMagic = "bplist";
constexpr std::size_t trailerSize = 32;

// The binary form: a header, the objects, a table of their offsets and a trailer that says where
// the table is and how wide its entries and the objects' references are.
class BinaryList {
 public:
  explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

  bool readTrailer() {
    if (bytes_.size() < 8 + trailerSize) {
      return false;
    }
    const std::size_t trailer = bytes_.size() - trailerSize;
    offsetSize_ = byteAt(trailer + 6);
    referenceSize_ = byteAt(trailer + 7);
    objectCount_ = number(trailer + 8, 8);
    top_ = number(trailer + 16, 8);
    tableOffset_ = number(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 ||
        objectCount_ == 0 || top_ >= objectCount_ || tableOffset_ < 8 || tableOffset_ > trailer) {
      return false;
    }
    return (trailer - tableOffset_) / offsetSize_ >= objectCount_;
  }

  std::uint64_t top() const { return top_; }
  std::uint64_t objectCount() const { return objectCount_; }

  // The object's marker and, for arrays and dictionaries, its references (a dictionary's keys
  // first, then its values); nothing when the object does not lie inside the file.
  struct Object {
    std::uint8_t kind = 0;
    std::uint64_t length = 0;
    std::size_t contents = 0;  // where the object's contents start
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> values;
  };

  std::optional<Object> object(std::uint64_t index) const {
    const std::uint64_t offset = number(tableOffset_ + index * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= tableOffset_) {
      return std::nullopt;
    }
    Object found;
    const std::uint8_t marker = byteAt(offset);
    found.kind = marker >> 4;
    found.length = marker & 0x0F;
    found.contents = offset + 1;
    if (found.length == 0x0F && (found.kind == 0x4 || found.kind == 0x5 || found.kind == 0x6 ||
                                 found.kind == 0xA || found.kind == 0xC || found.kind == 0xD)) {
      if (found.contents >= tableOffset_ || byteAt(found.contents) >> 4 != 0x1) {
        return std::nullopt;
      }
      const std::size_t width = std::size_t{1} << (byteAt(found.contents) & 0x0F);
      if (width > 8 || found.contents + 1 + width > tableOffset_) {
        return std::nullopt;
      }
      found.length = number(found.contents + 1, width);
      found.contents += 1 + width;
    }
    if (found.kind == 0xA || found.kind == 0xC || found.kind == 0xD) {
      const std::uint64_t lists = found.kind == 0xD ? 2 : 1;
      const std::uint64_t room = (tableOffset_ - found.contents) / referenceSize_;
      if (found.length > room / lists) {
        return std::nullopt;
      }
      auto& first = found.kind == 0xD ? found.keys : found.values;
      for (std::uint64_t i = 0; i < found.length; ++i) {
        first.push_back(number(found.contents + i * referenceSize_, referenceSize_));
      }
      if (found.kind == 0xD) {
        const std::size_t valuesStart = found.contents + found.length * referenceSize_;
        for (std::uint64_t i = 0; i < found.length; ++i) {
          found.values.push_back(number(valuesStart + i * referenceSize_, referenceSize_));
        }
      }
    }
    return found;
  }

  // Whether a key object is a text without a NUL character.
  bool isKeyWithoutNul(std::uint64_t index) const {
    auto key = object(index);
    if (!key || (key->kind != 0x5 && key->kind != 0x6)) {
      return false;
    }
    const std::uint64_t unit = key->kind == 0x6 ? 2 : 1;
    if (key->length > (tableOffset_ - key->contents) / unit) {
      return false;
    }
    for (std::uint64_t i = 0; i < key->length; ++i) {
      const std::size_t at = key->contents + i * unit;
      if (byteAt(at) == 0 && (unit == 1 || byteAt(at + 1) == 0)) {
        return false;
      }
    }
    return true;
  }

 private:
  std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

  std::uint64_t number(std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value = value << 8 | byteAt(at + i);
    }
    return value;
  }

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t top_ = 0;
  std::uint64_t tableOffset_ = 0;
};

enum class Visit : std::uint8_t { notYet, onPath, done };

// What base64 holds besides the characters that stand for bytes: white space and padding.
bool isBase64Filler(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=';
}

// The name of an element from the text of its opening tag after the "<".
std::string_view tagName(std::string_view tag) {
  return tag.substr(0, tag.find_first_of(" \t\r\n/>"));
}

}  // namespace

PlistCheck::Verdict PlistCheck::verdict(std::string_view bytes, Bounds bounds) {
  if (bytes.substr(0, binaryMagic.size()) == binaryMagic) {
    return binaryVerdict(bytes, bounds);
  }
  return textVerdict(bytes, bounds);
}

namespace {

// What an object's tree holds, counted against the bounds: each sum stays within its bound, or the
// list is refused at once.
struct Totals {
  std::uint64_t tree = 0;
  std::uint64_t values = 0;
  std::uint64_t textAndData = 0;
};

bool addWithin(std::uint64_t& total, std::uint64_t more, std::uint64_t most) {
  if (more > most - total) {
    return false;
  }
  total += more;
  return true;
}

bool addWithin(Totals& total, const Totals& more, PlistCheck::Bounds bounds) {
  return addWithin(total.tree, more.tree, PlistCheck::maximumTreeSize) &&
         addWithin(total.values, more.values, bounds.values) &&
         addWithin(total.textAndData, more.textAndData, bounds.textAndData);
}

Totals totalsOf(std::uint8_t kind, std::uint64_t length, std::uint64_t values) {
  return {PlistCheck::treeCost(kind, length), values, PlistCheck::textAndDataBytes(kind, length)};
}

}  // namespace

// Walks the objects from the top one without recursion, each once: the depth below an object and
// what its tree holds are worked out when its last child is done, and a reference back to an
// object on the path is a loop. An object named from many places is walked once, and what its tree
// holds counted at each place.
PlistCheck::Verdict PlistCheck::binaryVerdict(std::string_view bytes, Bounds bounds) {
  BinaryList list(bytes);
  if (!list.readTrailer()) {
    return Verdict::unreadable;
  }
  bool pastTheBounds = false;
  auto within = [&](Totals& total, const Totals& more) {
    pastTheBounds = !addWithin(total, more, bounds);
    return !pastTheBounds;
  };
  auto refused = [&] { return pastTheBounds ? Verdict::pastTheBounds : Verdict::unreadable; };
  const std::uint64_t count = list.objectCount();
  std::vector<Visit> visits(count, Visit::notYet);
  std::vector<std::uint16_t> depthBelow(count, 0);
  std::vector<Totals> totals(count);
  std::vector<std::optional<Totals>> keys(count);  // a key shared by many entries is read once
  struct Step {
    std::uint64_t index;
    std::vector<std::uint64_t> children;
    std::size_t next = 0;
  };
  std::vector<Step> path;
  auto enter = [&](std::uint64_t index) {
    auto found = list.object(index);
    if (!found) {
      return false;
    }
    totals[index] = Totals{};
    if (!within(totals[index], totalsOf(found->kind, found->length, 1))) {
      return false;
    }
    for (auto key : found->keys) {
      if (key >= count) {
        return false;
      }
      if (!keys[key]) {
        auto keyObject = list.object(key);
        if (!keyObject || !list.isKeyWithoutNul(key)) {
          return false;
        }
        keys[key] = totalsOf(keyObject->kind, keyObject->length, 0);
      }
      if (!within(totals[index], *keys[key])) {
        return false;
      }
    }
    visits[index] = Visit::onPath;
    path.push_back({index, std::move(found->values)});
    return path.size() <= maximumDepth + 1;
  };
  // A child done adds its depth and what its tree holds to its parent's.
  auto childDone = [&](std::uint64_t parent, std::uint64_t child) {
    auto& depth = depthBelow[parent];
    depth = std::max<std::uint16_t>(depth, static_cast<std::uint16_t>(depthBelow[child] + 1));
    return within(totals[parent], totals[child]);
  };
  if (!enter(list.top())) {
    return refused();
  }
  while (!path.empty()) {
    Step& step = path.back();
    if (step.next == step.children.size()) {
      visits[step.index] = Visit::done;
      const std::uint64_t done = step.index;
      path.pop_back();
      if (!path.empty() && !childDone(path.back().index, done)) {
        return refused();
      }
      continue;
    }
    const std::uint64_t child = step.children[step.next++];
    if (child >= count || visits[child] == Visit::onPath) {
      return Verdict::unreadable;
    }
    if (visits[child] == Visit::done) {
      if (path.size() + depthBelow[child] > maximumDepth || !childDone(step.index, child)) {
        return refused();
      }
      continue;
    }
    if (!enter(child)) {
      return refused();
    }
  }
  return Verdict::acceptable;
}

// The text form: counts how deeply elements nest, the elements that make values (all but "plist"
// and "key") and the characters of the texts and data of "key", "string" and "data" elements
// (data at three bytes for four characters of base64), skipping comments and declarations.
// Counting never goes below zero, so stray closing tags cannot hide an opening one.
PlistCheck::Verdict PlistCheck::textVerdict(std::string_view bytes, Bounds bounds) {
  std::size_t depth = 0;
  std::uint64_t values = 0;
  std::uint64_t textCharacters = 0;
  std::uint64_t dataCharacters = 0;  // white space and padding left out
  enum class Inside : std::uint8_t { other, text, data };
  Inside inside = Inside::other;
  std::size_t at = 0;
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = bytes.find(end, at);
    at = found == std::string_view::npos ? bytes.size() : found + end.size();
  };
  // The characters from `at` to `end`, as the element they stand in counts them.
  auto countWithin = [&](std::size_t end) {
    const std::string_view characters = bytes.substr(at, end - at);
    if (inside == Inside::text) {
      textCharacters += characters.size();
    } else if (inside == Inside::data) {
      dataCharacters += static_cast<std::uint64_t>(std::count_if(
          characters.begin(), characters.end(), [](char c) { return !isBase64Filler(c); }));
    }
    return textCharacters + dataCharacters * 3 / 4 <= bounds.textAndData;
  };
  while (at < bytes.size()) {
    const std::size_t next = std::min(bytes.find('<', at), bytes.size());
    if (!countWithin(next)) {
      return Verdict::pastTheBounds;
    }
    at = next;
    if (at == bytes.size()) {
      break;
    }
    const std::string_view rest = bytes.substr(at);
    if (rest.starts_with("<!--")) {
      skipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at += 9;
      const std::size_t end = std::min(bytes.find("]]>", at), bytes.size());
      if (!countWithin(end)) {
        return Verdict::pastTheBounds;
      }
      at = end;
      skipPast("]]>");
    } else if (rest.starts_with("<?")) {
      skipPast("?>");
    } else if (rest.starts_with("<!")) {
      skipPast(">");
    } else if (rest.starts_with("</")) {
      depth = depth == 0 ? 0 : depth - 1;
      inside = Inside::other;
      skipPast(">");
    } else {
      // An opening tag: find its end outside quoted attribute values.
      char quote = 0;
      std::size_t end = at + 1;
      for (; end < bytes.size(); ++end) {
        const char c = bytes[end];
        if (quote) {
          quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      const bool selfClosing = end < bytes.size() && bytes[end - 1] == '/';
      if (!selfClosing && ++depth > maximumDepth + 2) {
        return Verdict::unreadable;
      }
      const std::string_view name = tagName(bytes.substr(at + 1, end - at - 1));
      if (name != "plist" && name != "key" && ++values > bounds.values) {
        return Verdict::pastTheBounds;
      }
      inside = selfClosing                         ? Inside::other
               : name == "key" || name == "string" ? Inside::text
               : name == "data"                    ? Inside::data
                                                   : Inside::other;
      at = std::min(end + 1, bytes.size());
    }
  }
  return Verdict::acceptable;
}

}  // namespace velmora::desktop
