#include "desktop/PlistCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/BinaryList.h"

namespace velmora::desktop {
namespace {

constexpr std::string_view binaryMagic = "bplist";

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
