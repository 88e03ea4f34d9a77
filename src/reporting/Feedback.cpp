/*
 * Builds the version texts that go with feedback, encodes a message as JSON and posts it to the
 * reporting service, and tells whether a text reads like a problem report. versions joins the main
 * bundle's version, the system version and officeVersions, which looks each Office application up
 * through the workspace and loads its bundle. send wraps encodedMessage in an HTTPS post.
 * soundsLikeProblem matches problemWords through one case-insensitive pattern after
 * plainApostrophes.
 */
#include "reporting/Feedback.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/OfficeApp.h"
#include "platform/WebAddress.h"

namespace velmora {

namespace {

// U+2019 is three bytes in UTF-8, so both the comparison and the step forward below use its size
// rather than one byte.
constexpr std::string_view kTypographicApostrophe = "\u2019";

// Turns "doesn’t" into "doesn't" so that it matches the phrases, which are written with plain
// apostrophes. Every other byte is copied unchanged.
std::string plainApostrophes(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, kTypographicApostrophe.size()) == kTypographicApostrophe) {
      plain.push_back('\'');
      at += kTypographicApostrophe.size();
    } else {
      plain.push_back(text[at++]);
    }
  }
  return plain;
}

// Each phrase quoted as a literal, all of them between word boundaries.
icu::UnicodeString problemPattern() {
  std::string pattern = "\\b(";
  bool first = true;
  for (const std::string& phrase : Feedback::problemWords()) {
    pattern += first ? "" : "|";
    // \Q…\E makes each phrase literal, so its apostrophe and spaces need no escaping. The first
    // two phrases give "\b(\Qnot working\E|\Qnot work\E|".
    pattern += "\\Q" + phrase + "\\E";
    first = false;
  }
  pattern += ")\\b";
  return icu::UnicodeString::fromUTF8(pattern);
}

}  // namespace

const std::vector<std::string>& Feedback::problemWords() {
  // Built once, on the first call; the returned reference stays valid for the rest of the program.
  static const std::vector<std::string> words{
      "not working",     "not work",  "doesn't",       "does not",       "didn't",
      "did not",         "isn't",     "won't",         "can't",          "cannot",
      "broken",          "bug",       "bugs",          "crash",          "crashes",
      "crashed",         "error",     "errors",        "problem",        "problems",
      "issue",           "issues",    "fail",          "fails",          "failed",
      "nothing happens", "stopped",   "werkt niet",    "werkt het niet", "werkt helemaal niet",
      "doet niets",      "doet niks", "doet het niet", "gebeurt niets",  "gebeurt niks",
      "lukt niet",       "kapot",     "fout",          "fouten",         "foutmelding",
      "probleem",        "problemen", "storing",       "crasht",         "vastgelopen",
      "loopt vast"};
  return words;
}

std::string Feedback::macOSVersion(const OperatingSystemVersion& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch);
}

std::vector<std::string> Feedback::officeVersions(const Workspace& workspace,
                                                  const BundleLoader& bundles) {
  std::vector<std::string> found;
  for (OfficeApp app : {OfficeApp::excel, OfficeApp::word, OfficeApp::powerPoint}) {
    const std::optional<std::string> folder = workspace.urlForApplication(bundleIdentifier(app));
    if (!folder) {
      continue;
    }
    // Each bundle is loaded anew on every call, so nothing is cached between calls.
    const std::unique_ptr<Bundle> bundle = bundles.load(*folder);
    if (!bundle) {
      continue;
    }
    if (std::optional<std::string> version = bundle->infoText("CFBundleShortVersionString")) {
      found.push_back(std::string(appName(app)) + " " + *version);
    }
  }
  return found;
}

std::string Feedback::versions(const FeedbackSources& sources) {
  // A main bundle without a version still gives the line "Velmora " with nothing after it.
  // Example: 2.1 on 14.5.0 with only Excel 16.86 installed gives "Velmora 2.1\nmacOS 14.5.0\nExcel
  // 16.86".
  std::string text = "Velmora " +
                     sources.mainBundle.infoText("CFBundleShortVersionString").value_or("") +
                     "\nmacOS " + macOSVersion(sources.system);
  for (const std::string& office : officeVersions(sources.workspace, sources.bundles)) {
    text += "\n" + office;
  }
  return text;
}

std::string Feedback::encodedMessage(const std::string& message, const std::string& replyTo,
                                     const std::string& versions, const std::string& kind) {
  // ordered_json keeps insertion order, so the members always go out as message, replyTo,
  // versions, kind.
  nlohmann::ordered_json body;
  body["message"] = message;
  body["replyTo"] = replyTo;
  body["versions"] = versions;
  body["kind"] = kind;
  // A text that is not valid UTF-8 goes with the bad bytes replaced rather than not at all.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Task<bool> Feedback::send(Http& http, std::string service, std::string message, std::string replyTo,
                          std::string versions, std::string kind,
                          std::chrono::milliseconds timeout) {
  // An address that is not https ends the task before any request is built, with the same false as
  // a failed post.
  if (!isHttpsAddress(service)) {
    co_return false;
  }
  HttpPost request{appendingPathComponent(service, "feedback"),
                   encodedMessage(message, replyTo, versions, kind), timeout};
  const HttpStatus status = co_await posting(http, std::move(request));
  // An absent status, or any code but 204 (200 included), counts as not delivered.
  co_return status.has_value() && *status == 204;
}

Task<bool> Feedback::send(const FeedbackSources& sources, std::string message, std::string replyTo,
                          std::string versions, std::string kind) {
  // Uses the default 60-second timeout.
  return send(sources.http, sources.service, std::move(message), std::move(replyTo),
              std::move(versions), std::move(kind));
}

bool Feedback::soundsLikeProblem(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The pattern is built and compiled anew on each call.
  const std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(problemPattern(), UREGEX_CASE_INSENSITIVE, status));
  if (U_FAILURE(status)) {
    return false;
  }
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(plainApostrophes(text));
  const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status)) {
    return false;
  }
  // find accepts a match anywhere in the text, where matches would need the whole text to be one
  // phrase.
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace velmora
