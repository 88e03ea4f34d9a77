/*
 * Builds the program's usage recorder and the helpers it is given. makeUsage hands Usage the
 * bundle's short version and a function that computes the macOS and Office versions from the
 * feedback sources. It also passes two lookups into the crash-report folders (an exception since a
 * time, and whether a hang was reported since then) and a poster that sends each report over HTTP
 * and prints the outcome. largestSystemVersions gives the longest version texts a report can
 * carry, and diagnosticReports derives where the reports lie from the options.
 */
#include "app/ProgramUsage.h"

#include <iostream>
#include <limits>
#include <vector>

#include "desktop/PlistBundle.h"
#include "reporting/CrashReport.h"
#include "reporting/UsageJson.h"

namespace velmora::app {
namespace {

// The Office applications' versions as a report carries them.
std::string joined(const std::vector<std::string>& officeVersions) {
  // Entries are separated by ", ": {"A 1", "B 2"} gives "A 1, B 2"; an empty list gives an empty
  // text.
  std::string office;
  for (const std::string& version : officeVersions) {
    office += (office.empty() ? "" : ", ") + version;
  }
  return office;
}

Usage::SystemVersions systemVersions(const FeedbackSources& sources) {
  return {Feedback::macOSVersion(sources.system),
          joined(Feedback::officeVersions(sources.workspace, sources.bundles))};
}

Task<bool> postPrinting(Usage::Report report, Http& http, std::string service) {
  // The event's text is taken first, because the report is moved into post and cannot be read
  // afterwards.
  const std::string event(text(report.event));
  const bool delivered = co_await Usage::post(std::move(report), http, std::move(service));
  std::cout << "  usage report " << event << (delivered ? " delivered" : " not delivered") << "\n";
  co_return delivered;
}

}  // namespace

Usage::SystemVersions largestSystemVersions(const std::string& longestVersion) {
  // Each part is int's minimum, the longest decimal an int prints (a minus sign and ten digits),
  // so the macOS text is as long as it can be.
  constexpr int widest = std::numeric_limits<int>::min();
  std::vector<std::string> office;
  // Every Office application gets the longest version, so the joined list is the longest a report
  // can carry.
  for (OfficeApp app : allOfficeApps) {
    office.push_back(std::string(appName(app)) + " " + longestVersion);
  }
  return {Feedback::macOSVersion({widest, widest, widest}), joined(office)};
}

DiagnosticReports diagnosticReports(const Options& options) {
  return {homeFolder(options), "/", desktop::PlistBundle::executablePath().filename().string()};
}

std::unique_ptr<Usage> makeUsage(UserDefaults& defaults, const FeedbackSources& sources,
                                 DiagnosticReports reports) {
  // The versions lambda and the poster hold sources and its http by reference, so both must
  // outlive the returned Usage; reports is copied into its lambdas.
  auto usage = std::make_unique<Usage>(
      defaults, sources.mainBundle.infoText("CFBundleShortVersionString").value_or(""),
      [&sources] { return systemVersions(sources); },
      [reports](Usage::Time since) -> std::optional<std::string> {
        // With no home folder there is no user crash folder to search, so no exception is found.
        if (reports.home.empty()) {
          return std::nullopt;
        }
        return CrashReport::exception(since, CrashReport::folder(reports.home), reports.process);
      },
      [reports](Usage::Time since) {
        // Hangs are still looked up in the system folder; an empty path stands for the missing
        // user folder.
        const std::filesystem::path user =
            reports.home.empty() ? std::filesystem::path() : CrashReport::folder(reports.home);
        return CrashReport::hangReported(since, reports.process,
                                         CrashReport::systemFolder(reports.root), user);
      },
      [&http = sources.http, service = sources.service](Usage::Report report) {
        return postPrinting(std::move(report), http, service);
      });
  usage->onQueued = [](const Usage::Report& report) {
    std::cout << "  usage report queued: " << reportJson(report) << "\n";
  };
  return usage;
}

}  // namespace velmora::app
