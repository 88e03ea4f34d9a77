/*
 * Parses the words of a script. nextAction yields the next meaningful line, actionOf splits it
 * into a lower-cased verb and its rest, and the lookups turn names into modifiers, key codes and
 * durations. Names are matched without regard to case, and every lookup returns nullopt for a word
 * it does not know.
 */
#include "app/ScriptWords.h"

#include <cctype>
#include <map>
#include <sstream>

#include "desktop/sim/UsLayout.h"

namespace velmora::app {

using desktop::Modifier;

std::string lowerCase(std::string text) {
  for (char& c : text) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

bool nextAction(std::istream& script, std::string& line) {
  while (std::getline(script, line)) {
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased and then skipped as empty.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    // Only a '#' in the first column marks a comment; "  # x" has leading blanks and is returned
    // as an action.
    if (!line.empty() && line.front() != '#') {
      return true;
    }
  }
  return false;
}

ScriptAction actionOf(const std::string& line) {
  std::istringstream words(line);
  ScriptAction action;
  words >> action.verb;
  // std::ws drops the blanks after the verb; a one-word line leaves rest empty.
  std::getline(words >> std::ws, action.rest);
  action.verb = lowerCase(action.verb);
  action.what = lowerCase(action.rest);
  return action;
}

std::optional<Modifier> modifierNamed(const std::string& name) {
  static const std::map<std::string, Modifier> modifiers{{"shift", Modifier::shift},
                                                         {"control", Modifier::control},
                                                         {"option", Modifier::option},
                                                         {"command", Modifier::command}};
  const auto found = modifiers.find(lowerCase(name));
  return found == modifiers.end() ? std::nullopt : std::optional<Modifier>(found->second);
}

std::optional<KeyCode> keyNamed(const std::string& name) {
  static const std::map<std::string, KeyCode> keys{
      {"escape", desktop::keyCode::escape},    {"esc", desktop::keyCode::escape},
      {"return", desktop::keyCode::returnKey}, {"tab", desktop::keyCode::tab},
      {"space", desktop::keyCode::space},      {"delete", desktop::keyCode::deleteKey}};
  const auto found = keys.find(lowerCase(name));
  return found == keys.end() ? std::nullopt : std::optional<KeyCode>(found->second);
}

std::optional<std::chrono::nanoseconds> durationNamed(const std::string& text) {
  // "ms" must be tested first, since every text ending in "ms" also ends in "s".
  const bool millis = text.ends_with("ms");
  if (!millis && !text.ends_with("s")) {
    return std::nullopt;
  }
  try {
    std::size_t used = 0;
    // stod must consume everything but the unit, so "1.5xs" stops at 'x' and is refused; the limit
    // in milliseconds is 86400000.
    const double value = std::stod(text, &used);
    // A day at most: longer would not fit the clock, and "inf" or "nan" are no time at all.
    if (used != text.size() - (millis ? 2 : 1) ||
        !(value >= 0 && value <= 86400 * (millis ? 1000 : 1))) {
      return std::nullopt;
    }
    // "500ms" becomes 500 / 1000 = 0.5 s, which casts to 500000000 ns.
    const std::chrono::duration<double> seconds{millis ? value / 1000 : value};
    return std::chrono::duration_cast<std::chrono::nanoseconds>(seconds);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace velmora::app
