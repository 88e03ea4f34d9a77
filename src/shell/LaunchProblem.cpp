/*
 * Maps the bundle path, and whether another copy runs, to the first launch problem that applies,
 * and maps each problem to its usage refusal.
 */
#include "shell/LaunchProblem.h"

namespace velmora {

std::optional<LaunchProblem> launchProblem(std::string_view bundlePath, bool anotherCopyIsRunning) {
  if (anotherCopyIsRunning) {
    return LaunchProblem::anotherCopy;
  }
  // Reached only when no other copy runs, so another copy wins even for a path under /Volumes/;
  // the prefix match is case-sensitive.
  if (bundlePath.starts_with("/Volumes/")) {
    return LaunchProblem::diskImage;
  }
  if (bundlePath.find("/AppTranslocation/") != std::string_view::npos) {
    return LaunchProblem::translocated;
  }
  return std::nullopt;
}

UsageRefusal refusal(LaunchProblem problem) {
  switch (problem) {
    case LaunchProblem::anotherCopy:
      return UsageRefusal::anotherCopy;
    case LaunchProblem::diskImage:
      return UsageRefusal::diskImage;
    case LaunchProblem::translocated:
      return UsageRefusal::translocated;
  }
  // Reached only for a value outside the three enumerators.
  return UsageRefusal::anotherCopy;
}

}  // namespace velmora
