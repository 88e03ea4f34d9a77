// The script's keyboard and mouse: modifiers tapped, held, pressed and released, keys typed,
// chords, Escape and clicks, all through the simulated keyboard and mouse.
#include <sstream>
#include <vector>

#include "app/SimulatedMac.h"
#include "desktop/sim/UsLayout.h"

namespace velmora::app {

using desktop::Modifier;

bool SimulatedMac::keyboardAction(const ScriptAction& action) {
  const std::string& verb = action.verb;
  if (verb == "tap" || verb == "hold" || verb == "press" || verb == "release") {
    std::istringstream words(action.rest);
    std::string name;
    std::string duration;
    words >> name >> duration;
    const auto modifier = modifierNamed(name);
    // A tap takes a tenth of a second and the next action comes no sooner, as with a person's
    // fingers, so the Option watcher's polls see it go down and come up.
    const auto held = verb == "hold"  ? durationNamed(duration)
                      : verb == "tap" ? std::chrono::milliseconds{100}
                                      : std::chrono::nanoseconds{0};
    if (!modifier || !held || (verb != "hold" && !duration.empty())) {
      return false;
    }
    if (verb != "release") {
      input_.press(*modifier);
    }
    passTime(*held);
    if (verb != "press") {
      input_.release(*modifier);
    }
    if (verb == "tap") {
      passTime(std::chrono::milliseconds{100});
    }
    return true;
  }
  if (verb == "type") {
    return type(action.rest);
  }
  if (verb == "escape" || verb == "esc") {
    input_.pressKey(desktop::keyCode::escape);
    return action.rest.empty();
  }
  if (verb == "click" && action.rest.empty()) {
    input_.click();
    return true;
  }
  if (verb == "right" && action.what == "click") {
    input_.click(desktop::MouseButton::right);
    return true;
  }
  return action.rest.empty() && verb.find('+') != std::string::npos && pressWithModifiers(verb);
}

// "option+shift+H": the modifiers go down in order, the key is pressed, and they come up again
// in the opposite order. A letter names its key; Shift is pressed only when named.
bool SimulatedMac::pressWithModifiers(const std::string& chord) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t plus = chord.find('+', 1); plus != std::string::npos;
       plus = chord.find('+', from + 1)) {
    parts.push_back(chord.substr(from, plus - from));
    from = plus + 1;
  }
  const std::string key = chord.substr(from);
  std::vector<Modifier> modifiers;
  for (const std::string& part : parts) {
    const auto modifier = modifierNamed(part);
    if (!modifier) {
      return false;
    }
    modifiers.push_back(*modifier);
  }
  const auto named = keyNamed(key);
  if (!named && (key.size() != 1 || !desktop::UsLayout::strokeFor(key[0]))) {
    return false;
  }
  for (Modifier modifier : modifiers) {
    input_.press(modifier);
  }
  if (named) {
    input_.pressKey(*named);
  } else {
    input_.type(lowerCase(key));
  }
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
    input_.release(*modifier);
  }
  return true;
}

// One key after another, each handled before the next, as a person types. A letter names its
// key, so "type H" presses the H key without Shift.
bool SimulatedMac::type(const std::string& text) {
  const std::string keys = lowerCase(text);
  for (char key : keys) {
    if (!desktop::UsLayout::strokeFor(key)) {
      return false;
    }
  }
  for (char key : keys) {
    input_.type(std::string(1, key));
    settle();
  }
  return !keys.empty();
}

}  // namespace velmora::app
