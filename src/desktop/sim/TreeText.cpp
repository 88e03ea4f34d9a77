/*
 * Converts between an indented text form of an application's element tree and the JSON fixture
 * that ApplicationFixture reads, and writes a live SimulatedTree back as text. Parsing goes one
 * line at a time: LineReader splits a line into words, quoted titles and a trailing JSON object,
 * readLine turns these into fixture keys, and fixtureOf nests the lines by indent with a stack of
 * open parents before build assembles each top-level subtree. Every parse problem is a TextError
 * that fixtureOf prefixes with the line number and fixtureFromText hands back as a message.
 * Writing goes the other way: lineOf writes one element with the words, flags and trailing JSON
 * object that readLine reads, and write recurses through children.
 */
#include "desktop/sim/TreeText.h"

#include "desktop/sim/ApplicationFixture.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace velmora::desktop {
namespace {

using nlohmann::json;

// Parsing --------------------------------------------------------------------------------------

struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps its length, so a prefix longer than the text compares unequal instead of
  // throwing.
  return text.substr(0, prefix.size()) == prefix;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and finite: "1.5" gives 1.5, while "1.5x", "", "inf" and "nan"
  // give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.0" fails because parsing stops at the dot; a number outside int64 reports out of range and
  // also fails.
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Running to size inclusive emits the last part; empty parts are kept, so "a,,b" gives "a", "",
  // "b" and "" gives one empty part.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Reads the tokens of one line, left to right.
class LineReader {
 public:
  // Holds only a view, so the line must outlive the reader.
  explicit LineReader(std::string_view line) : line_(line) {}

  // Skips spaces before answering, which is what lets readLine call peek afterwards: peek reads
  // without checking the position.
  bool atEnd() {
    skipSpaces();
    return position_ >= line_.size();
  }
  char peek() const { return line_[position_]; }
  std::string_view rest() const { return line_.substr(position_); }
  void finish() { position_ = line_.size(); }

  std::string_view word() {
    skipSpaces();
    const std::size_t start = position_;
    // Stops at a space or a quote, so desc='x y' yields the word "desc=" and leaves the reader on
    // the quote for readAssignment.
    while (position_ < line_.size() && line_[position_] != ' ') {
      if (line_[position_] == '\'' || line_[position_] == '"') {
        break;
      }
      ++position_;
    }
    return line_.substr(start, position_ - start);
  }

  std::string quoted() {
    // Must be called with the reader on a quote; the same quote character ends the text.
    const char quote = line_[position_++];
    std::string text;
    while (position_ < line_.size() && line_[position_] != quote) {
      char c = line_[position_++];
      // A backslash takes the next character as written, except n and t, which become newline and
      // tab: 'it\'s' reads as it's.
      if (c == '\\' && position_ < line_.size()) {
        c = line_[position_++];
        c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
      }
      text += c;
    }
    // Reaching the end of the line without the closing quote is an error, also after a trailing
    // backslash.
    if (position_ >= line_.size()) {
      throw TextError("unterminated quote");
    }
    ++position_;
    return text;
  }

  bool atQuote() const {
    return position_ < line_.size() && (line_[position_] == '\'' || line_[position_] == '"');
  }

 private:
  void skipSpaces() {
    while (position_ < line_.size() && line_[position_] == ' ') {
      ++position_;
    }
  }

  std::string_view line_;
  std::size_t position_ = 0;
};

json frameOf(std::string_view word) {
  const auto parts = split(word, ',');
  // Exactly four finite numbers: "0,0,800,600" gives [0,0,800,600]; "1,2,3" gives null, so
  // readLine treats the word as a flag and it fails there as unknown.
  if (parts.size() != 4) {
    return nullptr;
  }
  json frame = json::array();
  for (const std::string& part : parts) {
    const auto value = number(part);
    if (!value) {
      return nullptr;
    }
    frame.push_back(*value);
  }
  return frame;
}

// One line: the element's fixture keys, and the markers that only the top level takes.
struct Line {
  // The count of leading spaces; it is only compared with other lines, so any deeper indent nests.
  std::size_t indent = 0;
  json element;
  bool offscreen = false;
  bool open = false;
  // Indices into fixtureOf's lines vector.
  std::vector<std::size_t> children;
};

void readFlag(std::string_view word, Line& line) {
  json& element = line.element;
  // disabled and unfocusable set their keys to false; the four other element flags set a key of
  // the same name to true; offscreen and open are kept on the Line for fixtureOf to check.
  if (word == "disabled") {
    element["enabled"] = false;
  } else if (word == "focused" || word == "main" || word == "closes" || word == "keepsMenusOpen") {
    element[std::string(word)] = true;
  } else if (word == "unfocusable") {
    element["focusable"] = false;
  } else if (word == "offscreen") {
    line.offscreen = true;
  } else if (word == "open") {
    line.open = true;
  } else {
    throw TextError("unknown word '" + std::string(word) + "'");
  }
}

// key=text, or key='quoted text' where the quote follows the "=".
void readAssignment(std::string_view key, std::string_view text, LineReader& reader, Line& line) {
  json& element = line.element;
  // Only desc and value take quotes, and a quoted value stays a string; an unquoted desc= falls
  // through to the unknown-key error.
  if (text.empty() && reader.atQuote() && (key == "desc" || key == "value")) {
    element[key == "desc" ? "description" : "value"] = reader.quoted();
    return;
  }
  const std::string value(text);
  if (key == "value") {
    // An unquoted value must be a whole number: value=3 gives 3, value=abc is an error.
    const auto whole = wholeNumber(text);
    if (!whole) {
      throw TextError("bad value=" + value);
    }
    element["value"] = *whole;
  } else if (key == "opens") {
    // The short form names only the target; delay, focus, modal and actions need the trailing JSON
    // object.
    element["opens"] = {{"element", value}};
  } else if (key == "selects") {
    element["selects"] = {{"body", value}};
  } else if (key == "parent") {
    element["parent"] = value;
  } else if (key == "fails") {
    // fails=a,b gives ["a","b"].
    element["fails"] = split(text, ',');
  } else if (key == "pid") {
    const auto pid = wholeNumber(text);
    if (!pid) {
      throw TextError("bad pid=" + value);
    }
    element["pid"] = *pid;
  } else if (key == "bundle") {
    element["bundleIdentifier"] = value;
  } else {
    throw TextError("unknown key '" + std::string(key) + "='");
  }
}

Line readLine(std::string_view text, std::size_t indent) {
  Line line;
  line.indent = indent;
  line.element = json::object();
  LineReader reader(text);
  const std::string_view role = reader.word();
  // A line starting with @ points at an element defined elsewhere and may hold nothing else.
  if (startsWith(role, "@")) {
    line.element["ref"] = std::string(role.substr(1));
    if (!reader.atEnd()) {
      throw TextError("a reference line holds only @id");
    }
    return line;
  }
  // "-" leaves the element without a role.
  if (role != "-") {
    line.element["role"] = std::string(role);
  }
  while (!reader.atEnd()) {
    if (reader.atQuote()) {
      line.element["title"] = reader.quoted();
      continue;
    }
    if (reader.peek() == '{') {
      // Parsed without exceptions, so bad JSON comes back discarded and fails the object test.
      // update overwrites keys set by earlier words, and finish consumes the line, so the object
      // is always last: AXButton #ok {"callDelay":0.5}.
      const json extra = json::parse(reader.rest(), nullptr, false);
      if (!extra.is_object()) {
        throw TextError("the end of the line is not a JSON object");
      }
      line.element.update(extra);
      reader.finish();
      continue;
    }
    const std::string_view word = reader.word();
    // Checked in this order, so a word holding "=" is an assignment even when the rest would make
    // a frame.
    if (startsWith(word, "#")) {
      line.element["id"] = std::string(word.substr(1));
    } else if (startsWith(word, "/")) {
      line.element["subrole"] = std::string(word.substr(1));
    } else if (const auto equals = word.find('='); equals != std::string_view::npos) {
      readAssignment(word.substr(0, equals), word.substr(equals + 1), reader, line);
    } else if (json frame = frameOf(word); !frame.is_null()) {
      line.element["frame"] = std::move(frame);
    } else {
      readFlag(word, line);
    }
  }
  return line;
}

json build(std::vector<Line>& lines, std::size_t index) {
  // Moves the element out, so each line is built once; recursion is bounded by the depth check in
  // fixtureOf.
  json element = std::move(lines[index].element);
  if (!lines[index].children.empty()) {
    element["children"] = json::array();
    for (std::size_t child : lines[index].children) {
      element["children"].push_back(build(lines, child));
    }
  }
  return element;
}

json fixtureOf(std::string_view text) {
  std::vector<Line> lines;
  std::vector<std::size_t> topLevel;
  std::vector<std::size_t> stack;
  json fixture = json::object();
  std::size_t number = 0;
  std::istringstream input{std::string(text)};
  for (std::string raw; std::getline(input, raw);) {
    // Counts blank and comment lines too, so error messages name the line as it appears in the
    // text.
    ++number;
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
    }
    try {
      const std::size_t indent = raw.find_first_not_of(' ');
      // Blank lines and lines whose text starts with "//" are skipped.
      if (indent == std::string::npos || startsWith(std::string_view(raw).substr(indent), "//")) {
        continue;
      }
      // Only a tab before the first visible character fails; tabs inside the line are kept.
      if (raw.find('\t') < raw.find_first_not_of(" \t")) {
        throw TextError("indent with spaces, not tabs");
      }
      Line line = readLine(std::string_view(raw).substr(indent), indent);
      if (const auto role = line.element.find("role");
          role != line.element.end() && *role == "AXApplication") {
        // The application line must be the first element line, at indent 0, and appear once;
        // setting name at 733 is what makes a second one fail. It takes no place in lines or the
        // stack, so the next indent-0 line is top level.
        if (!lines.empty() || indent != 0 || fixture.contains("name")) {
          throw TextError("the AXApplication line must come first");
        }
        for (const auto& [key, value] : line.element.items()) {
          if (key == "title") {
            fixture["name"] = value;
          } else if (key == "pid" || key == "bundleIdentifier") {
            fixture[key] = value;
          } else if (key != "role") {
            throw TextError("the AXApplication line takes a name, pid= and bundle= only");
          }
        }
        fixture["name"] = fixture.value("name", "");
        continue;
      }
      // Pops every open line at this indent or deeper; indents 0, 2, 4, 2 make the last line a
      // child of the first.
      while (!stack.empty() && lines[stack.back()].indent >= indent) {
        stack.pop_back();
      }
      if (stack.empty()) {
        topLevel.push_back(lines.size());
      } else {
        if (lines[stack.back()].element.contains("ref")) {
          throw TextError("a reference line has no children");
        }
        if (line.offscreen || line.open) {
          throw TextError("offscreen and open belong to top-level lines");
        }
        lines[stack.back()].children.push_back(lines.size());
      }
      // The stack holds the ancestors of this line, so a line with maximumDepth ancestors is
      // refused.
      if (stack.size() >= ApplicationFixture::maximumDepth) {
        throw TextError("elements nested more than " +
                        std::to_string(ApplicationFixture::maximumDepth) + " deep");
      }
      // lines.size() is this line's index, pushed after the parent recorded it and before the
      // move.
      stack.push_back(lines.size());
      lines.push_back(std::move(line));
    } catch (const TextError& error) {
      // The inner message keeps its text behind the line prefix.
      throw TextError("line " + std::to_string(number) + ": " + error.what());
    } catch (const json::exception& error) {
      // A JSON part of the line whose values have the wrong types.
      throw TextError("line " + std::to_string(number) + ": " + error.what());
    }
  }
  fixture["children"] = json::array();
  for (std::size_t index : topLevel) {
    const bool offscreen = lines[index].offscreen;
    const bool open = lines[index].open;
    json element = build(lines, index);
    // Open top-level lines need an id, listed under "open"; they go to "offscreen" together with
    // offscreen lines, and "open" exists only when some line uses it.
    if (open) {
      if (!element.contains("id")) {
        throw TextError("an element that is open at the start needs an #id");
      }
      fixture["open"].push_back(element["id"]);
    }
    fixture[offscreen || open ? "offscreen" : "children"].push_back(std::move(element));
  }
  return fixture;
}

// Writing --------------------------------------------------------------------------------------

std::string quote(std::string_view text) {
  // Newline and tab become \n and \t, and a quote or backslash gets a backslash, which
  // LineReader::quoted reads back: it's becomes 'it\'s'.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else {
      if (c == '\'' || c == '\\') {
        quoted += '\\';
      }
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string numberText(double value) {
  // Whole values below 1e15 print as integers, 800.0 as "800"; other values use the stream's
  // default format of six significant digits.
  if (std::floor(value) == value && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  std::ostringstream out;
  out << value;
  return out.str();
}

double seconds(std::chrono::nanoseconds duration) {
  // 500 milliseconds give 0.5.
  return std::chrono::duration<double>(duration).count();
}

std::string join(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (const std::string& part : parts) {
    // ["a","b"] with ',' gives "a,b".
    joined += (joined.empty() ? "" : std::string(1, separator)) + part;
  }
  return joined;
}

std::string lineOf(const SimulatedTree& tree, const SimulatedElement& element) {
  // Tokens come in a fixed order; focused and main are read from the tree, not from the element.
  std::string line = element.role.value_or("-");
  const auto add = [&line](const std::string& token) { line += " " + token; };
  if (element.subrole) {
    add("/" + *element.subrole);
  }
  if (element.title) {
    add(quote(*element.title));
  }
  if (element.description) {
    add("desc=" + quote(*element.description));
  }
  if (element.value) {
    if (const auto* text = std::get_if<std::string>(&*element.value)) {
      add("value=" + quote(*text));
    } else {
      add("value=" + std::to_string(std::get<std::int64_t>(*element.value)));
    }
  }
  if (element.frame) {
    const Rect& f = *element.frame;
    add(numberText(f.origin.x) + "," + numberText(f.origin.y) + "," + numberText(f.size.width) +
        "," + numberText(f.size.height));
  }
  if (!element.id.empty()) {
    add("#" + element.id);
  }
  if (!element.enabled) {
    add("disabled");
  }
  if (tree.focus() == &element) {
    add("focused");
  }
  if (tree.mainWindow() == &element) {
    add("main");
  }
  if (!element.focusable) {
    add("unfocusable");
  }
  if (element.closes) {
    add("closes");
  }
  if (element.keepsMenusOpen) {
    add("keepsMenusOpen");
  }
  if (!element.fails.empty()) {
    add("fails=" + join(element.fails, ','));
  }
  // Written with the reported parent's id.
  if (element.reportedParent != nullptr) {
    add("parent=" + element.reportedParent->id);
  }
  json extra = json::object();
  if (const auto& opens = element.opens) {
    const SimulatedElement* target = tree.find(opens->element);
    // The short form is written only when it says everything: no delay, no focus, not modal, a
    // target that exists and actions equal to its defaults; anything else goes into the trailing
    // JSON object.
    const bool plain = opens->delay.count() == 0 && opens->focus.empty() && !opens->modal &&
                       target != nullptr && opens->on == defaultOpeningActions(*target);
    if (plain) {
      add("opens=" + opens->element);
    } else {
      extra["opens"] = {{"element", opens->element}, {"on", opens->on}};
      if (opens->delay.count() != 0) {
        extra["opens"]["delay"] = seconds(opens->delay);
      }
      if (!opens->focus.empty()) {
        extra["opens"]["focus"] = opens->focus;
      }
      if (opens->modal) {
        extra["opens"]["modal"] = true;
      }
    }
  }
  if (const auto& selects = element.selects) {
    // A selects without delay is written short; a delay needs the JSON object.
    if (selects->delay.count() == 0) {
      add("selects=" + selects->body);
    } else {
      extra["selects"] = {{"body", selects->body}, {"delay", seconds(selects->delay)}};
    }
  }
  if (element.callDelay.count() != 0) {
    extra["callDelay"] = seconds(element.callDelay);
  }
  if (element.pressTakes.count() != 0) {
    extra["pressTakes"] = seconds(element.pressTakes);
  }
  // All JSON-only keys are gathered into one object and written last, because readLine takes a "{"
  // to the end of the line.
  if (!extra.empty()) {
    add(extra.dump());
  }
  return line;
}

void write(const SimulatedTree& tree, const SimulatedElement& element, std::size_t depth,
           std::string& out) {
  // Two spaces per level of depth.
  out += std::string(depth * 2, ' ') + lineOf(tree, element) + "\n";
  for (const SimulatedElement* child : element.children) {
    // A child whose parent is another element is written as a reference, @id or @(label) when it
    // has no id, so its full line appears under its own parent only.
    if (child->parent == &element) {
      write(tree, *child, depth + 1, out);
    } else {
      const std::string name = child->id.empty() ? "(" + elementLabel(*child) + ")" : child->id;
      out += std::string((depth + 1) * 2, ' ') + "@" + name + "\n";
    }
  }
}

}  // namespace

TextFixture fixtureFromText(std::string_view text) {
  try {
    // Only TextError is caught; the result holds either the fixture or the message.
    return {fixtureOf(text), {}};
  } catch (const TextError& error) {
    return {std::nullopt, error.what()};
  }
}

std::string treeText(const SimulatedTree& tree, const RunningApplication& process) {
  // The header comes from the process, not the tree, with the name quoted.
  std::string out = "AXApplication " + quote(process.name) + " pid=" + std::to_string(process.pid);
  if (process.bundleIdentifier) {
    out += " bundle=" + *process.bundleIdentifier;
  }
  out += "\n";
  // Only the application's children are written; offscreen roots are not.
  for (const SimulatedElement* child : tree.application().children) {
    write(tree, *child, 0, out);
  }
  return out;
}

// A subtree from root at depth zero, with no application line.
std::string treeText(const SimulatedTree& tree, const SimulatedElement& root) {
  std::string out;
  write(tree, root, 0, out);
  return out;
}

std::string elementLabel(const SimulatedElement& element) {
  // An id alone is enough; otherwise role or "-", then the quoted title when it is not empty, else
  // the description: AXButton 'OK'.
  if (!element.id.empty()) {
    return "#" + element.id;
  }
  std::string label = element.role.value_or("-");
  if (element.title && !element.title->empty()) {
    label += " " + quote(*element.title);
  } else if (element.description) {
    label += " desc=" + quote(*element.description);
  }
  return label;
}

}  // namespace velmora::desktop
