/*
 * Answers whether Control is passed on as Command for a given sequence key, and reads the setting
 * that allows this; it is on by default.
 */
#include "engine/ControlKeys.h"

#include <algorithm>

namespace velmora::ControlKeys {

bool handsOnAsCommand(std::string_view key) {
  return std::find(withCommand.begin(), withCommand.end(), key) != withCommand.end();
}

bool areAsOnWindows(const UserDefaults& defaults) {
  return defaults.boolean(settingKey).value_or(true);
}

}  // namespace velmora::ControlKeys
