#pragma once

#include <chrono>
#include <string>

namespace velmora {

// The ISO 8601 full date ("2024-03-09") of the moment in the Gregorian calendar and the user's
// current time zone (looked up afresh each time), so a day runs from local midnight to local
// midnight. Day keys compare as texts in date order.
std::string dayKey(std::chrono::system_clock::time_point moment);

// Whether the two moments fall on the same day of the user's current calendar in the user's
// current time zone, whichever comes first.
bool sameCalendarDay(std::chrono::system_clock::time_point a,
                     std::chrono::system_clock::time_point b);

}  // namespace velmora
