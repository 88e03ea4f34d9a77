#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/Http.h"
#include "platform/UserDefaults.h"
#include "reporting/Feedback.h"
#include "reporting/Usage.h"

namespace velmora::app {

// Where the program finds its own crash and hang reports.
struct DiagnosticReports {
  std::filesystem::path home;  // the user's home folder; empty: the user has none
  std::filesystem::path root;  // the root of the system's folders
  std::string process;         // the program's process name
};

// The longest versions of the system a report may carry: macOS's as the program writes it, and
// every Office application with a version text of the given length at most.
Usage::SystemVersions largestSystemVersions(const std::string& longestVersion);

// The program's own: in the home folder of the options, under "/", named as its executable.
DiagnosticReports diagnosticReports(const Options& options);

// The usage recorder as the program runs it: the versions from the feedback's sources, the crash
// and hang lookups in the report folders, and every report posted to "usage" under the service
// address. Prints each report as it joins the queue and whether it was delivered.
std::unique_ptr<Usage> makeUsage(UserDefaults& defaults, const FeedbackSources& sources,
                                 DiagnosticReports reports);

}  // namespace velmora::app
