#pragma once

#include <chrono>
#include <string>

namespace velmora {

// The ISO 8601 full date ("2024-03-09") of the moment in the time zone that is current now (the
// TZ setting is read afresh each time), so a day runs from local midnight to local midnight.
// Day keys compare as texts in date order.
std::string dayKey(std::chrono::system_clock::time_point moment);

}  // namespace velmora
