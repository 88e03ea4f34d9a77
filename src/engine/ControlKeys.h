#pragma once

#include <array>
#include <string_view>

#include "platform/UserDefaults.h"

namespace velmora::ControlKeys {

// The keys (as sequence keys give them) that Control hands on as Command, as on Windows.
inline constexpr std::array<std::string_view, 1> withCommand{"U"};

inline constexpr std::string_view settingKey = "controlKeysAsOnWindows";

bool handsOnAsCommand(std::string_view key);

// The setting, read afresh at every use: on unless it holds the truth value false.
bool areAsOnWindows(const UserDefaults& defaults);

}  // namespace velmora::ControlKeys
