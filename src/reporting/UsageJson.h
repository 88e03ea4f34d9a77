#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reporting/UsageReport.h"

namespace velmora {

using DayUses = std::map<std::string, UsageUses>;  // by day key

// The JSON forms of the usage recorder, written compactly. Encoding does not fail: a text that is
// not valid UTF-8 is written with U+FFFD in place of each ill-formed sequence. Decoding gives
// nothing for any text that breaks the reading rules.
std::string usesJson(const DayUses& uses);
std::optional<DayUses> decodedUses(std::string_view json);

std::string reportJson(const UsageReport& report);
std::string queueJson(const std::vector<UsageReport>& queue);
std::optional<std::vector<UsageReport>> decodedQueue(std::string_view json);

}  // namespace velmora
