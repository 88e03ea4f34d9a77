#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bundle.h"
#include "platform/BundleLoader.h"
#include "platform/Http.h"
#include "platform/ProcessInfo.h"
#include "platform/Task.h"
#include "platform/Workspace.h"

namespace velmora {

// What the feedback texts are read from and sent through: the program's own bundle, the system,
// the installed applications and the maker's reporting service.
struct FeedbackSources {
  const Bundle& mainBundle;
  OperatingSystemVersion system;
  const Workspace& workspace;
  const BundleLoader& bundles;
  Http& http;
  // The https base address under which "feedback" is posted.
  std::string service;
};

// A user's words to the maker, and the version texts that go with them and with usage reports.
// Keeps no state: every version text is read anew.
class Feedback {
 public:
  Feedback() = delete;

  // The phrases that make a text sound like a problem report: English, then Dutch.
  static const std::vector<std::string>& problemWords();

  // "14.5.0": major, minor and patch, the patch always written.
  static std::string macOSVersion(const OperatingSystemVersion& version);
  // "Excel 16.86", "Word …", "PowerPoint …" for those installed, in that order. An application
  // whose bundle cannot be found or opened, or whose version is missing or not a text, is left
  // out.
  static std::vector<std::string> officeVersions(const Workspace& workspace,
                                                 const BundleLoader& bundles);
  // The lines "Velmora <version>", "macOS <version>" and each Office version, joined by line
  // feeds.
  static std::string versions(const FeedbackSources& sources);

  // Posts one message to "feedback" under the service address, waiting at most 60 s; true
  // exactly when the server answered 204. Nothing is retried.
  static Task<bool> send(Http& http, std::string service, std::string message, std::string replyTo,
                         std::string versions, std::string kind,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
  static Task<bool> send(const FeedbackSources& sources, std::string message, std::string replyTo,
                         std::string versions, std::string kind);

  // Whether the text holds a problem phrase as whole words, in any case; a typographic
  // apostrophe counts as the plain one.
  static bool soundsLikeProblem(std::string_view text);

  // The message's JSON: the four members, always present, as strings.
  static std::string encodedMessage(const std::string& message, const std::string& replyTo,
                                    const std::string& versions, const std::string& kind);
};

}  // namespace velmora
