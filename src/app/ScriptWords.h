#pragma once

#include <chrono>
#include <istream>
#include <optional>
#include <string>

#include "desktop/sim/SimulatedInput.h"
#include "platform/InputEvent.h"

namespace velmora::app {

// One line of a script: "choose Settings…" is the verb "choose" and the rest "Settings…".
struct ScriptAction {
  std::string verb;  // in lower case
  std::string rest;  // as written
  std::string what;  // the rest in lower case
};

std::string lowerCase(std::string text);

// The next action of a script: blank lines and "#" comments are skipped, trailing blanks dropped.
bool nextAction(std::istream& script, std::string& line);

ScriptAction actionOf(const std::string& line);

// "shift", "control", "option" or "command", in any case.
std::optional<desktop::Modifier> modifierNamed(const std::string& name);

// "escape", "return", "tab", "space", "delete".
std::optional<KeyCode> keyNamed(const std::string& name);

// "5s", "0.5s" or "500ms"; a day at most.
std::optional<std::chrono::nanoseconds> durationNamed(const std::string& text);

}  // namespace velmora::app
