#pragma once

#include <optional>
#include <string>

namespace velmora {

// The time zone the user has chosen, by its IANA name ("Europe/Paris"); the user's days run from
// midnight to midnight in it. A desktop that lets the user choose sets it; nothing set means the
// host's own zone, looked up afresh at every use so that a move of the host's zone is followed.
// Any thread.
std::optional<std::string> userTimeZone();
void setUserTimeZone(std::optional<std::string> name);

}  // namespace velmora
