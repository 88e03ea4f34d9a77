#pragma once

#include <optional>
#include <string_view>

#include "reporting/UsageReport.h"

namespace velmora {

// Why this copy must not run, in the order the rules are tried.
enum class LaunchProblem { anotherCopy, diskImage, translocated };

// The first rule that holds: another copy runs; the bundle lies on a mounted disk image
// ("/Volumes/..."); the system moved it to a translocated folder. Texts compare exactly.
std::optional<LaunchProblem> launchProblem(std::string_view bundlePath, bool anotherCopyIsRunning);

// The refusal that the usage report carries for the problem.
UsageRefusal refusal(LaunchProblem problem);

}  // namespace velmora
