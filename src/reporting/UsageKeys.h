/*
 * Names the user-defaults entries of the usage recorder; settingsAtLargest lists every one of them
 * with its largest value.
 */
#pragma once

#include <string_view>

// The user-defaults keys under which the usage recorder keeps all its state.
namespace velmora::usageKeys {

inline constexpr std::string_view sendsUsage = "sendsUsage";
inline constexpr std::string_view install = "usageInstall";
inline constexpr std::string_view uses = "usageUses";
inline constexpr std::string_view permission = "usagePermission";
inline constexpr std::string_view queue = "usageQueue";
inline constexpr std::string_view running = "usageRunning";
inline constexpr std::string_view launched = "usageLaunched";
inline constexpr std::string_view alive = "usageAlive";
inline constexpr std::string_view alivePermission = "usageAlivePermission";
inline constexpr std::string_view lastRunning = "usageLastRunning";
// setOn(false) clears only the uses, permission and queue entries.
inline constexpr std::string_view askedWhyQuit = "askedWhyQuit";

}  // namespace velmora::usageKeys
